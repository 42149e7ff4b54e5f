// The picture library as a file: what ZorvTesraImage.dll holds, that it exports no function, and
// that the artwork generator behind it gives the same bytes on every run. Pictures are decoded by
// the platform's decoder, the one the program draws with.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <tuple>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pal/picture.h"
#include "pal/resource_pack.h"

namespace {

std::string BinDir() {
  const char* d = std::getenv("ZORV_BIN_DIR");
  return d ? d : ".";
}

std::string LibraryPath() { return BinDir() + "/ZorvTesraImage.dll"; }

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class PictureLibraryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << dlerror();
    dir_ = static_cast<const PalResourceDirectory*>(dlsym(lib_, PAL_RESOURCE_DIRECTORY_SYMBOL));
    ASSERT_NE(dir_, nullptr);
    ASSERT_EQ(dir_->magic, kPalResourceMagic);
  }
  void TearDown() override {
    if (lib_) dlclose(lib_);
  }
  const PalResourceEntry* Find(uint32_t id) const {
    for (uint32_t i = 0; i < dir_->count; ++i)
      if (dir_->entries[i].id == id) return &dir_->entries[i];
    return nullptr;
  }
  bool Decode(uint32_t id, PalPicture* out) const {
    const PalResourceEntry* e = Find(id);
    return e && PalDecodePicture(dir_->data + e->offset, e->size, out);
  }
  bool IsJpeg(const PalResourceEntry& e) const {
    return e.size > 2 && dir_->data[e.offset] == 0xFF && dir_->data[e.offset + 1] == 0xD8;
  }

  void* lib_ = nullptr;
  const PalResourceDirectory* dir_ = nullptr;
};

TEST_F(PictureLibraryFile, HoldsEveryPictureSortedUnderTypeGif) {
  EXPECT_EQ(dir_->count, 461u);
  for (uint32_t i = 0; i < dir_->count; ++i) {
    const PalResourceEntry& e = dir_->entries[i];
    EXPECT_STREQ(e.type, "GIF") << e.id;
    if (i > 0) {
      EXPECT_LT(dir_->entries[i - 1].id, e.id) << "directory must be sorted";
    }
    // Only the eight busy-animation frames are JPEG; everything else is PNG.
    bool wantJpeg = e.id >= 60101 && e.id <= 60108;
    EXPECT_EQ(IsJpeg(e), wantJpeg) << e.id;
    if (!wantJpeg) {
      EXPECT_EQ(std::memcmp(dir_->data + e.offset, "\x89PNG", 4), 0) << e.id;
    }
  }
}

std::vector<uint32_t> Ids(uint32_t first, uint32_t last) {
  std::vector<uint32_t> v;
  for (uint32_t id = first; id <= last; ++id) v.push_back(id);
  return v;
}

// Every family of the picture set with its size; a family whose members differ in size gives the
// range they lie in. Together the rows name every identifier the library holds, and no other.
TEST_F(PictureLibraryFile, EveryFamilyHasItsStatedSizeAndFormat) {
  struct Family {
    std::vector<uint32_t> ids;
    int wMin, wMax, hMin, hMax;
  };
  auto exact = [](std::vector<uint32_t> ids, int w, int h) { return Family{ids, w, w, h, h}; };
  const Family families[] = {
      exact({23002}, 424, 10),
      exact(Ids(23003, 23004), 52, 52),
      exact({23005}, 8, 8),
      exact({23006}, 2, 2),
      exact(Ids(23011, 23018), 452, 36),
      exact({23019}, 452, 60),
      exact({23020}, 196, 132),
      exact({23021}, 226, 680),
      exact(Ids(23022, 23029), 452, 36),
      {{23034, 23035, 23050, 23054, 23057, 23060, 23061}, 34, 90, 18, 24},
      exact(Ids(23065, 23066), 20, 28),
      {{23070, 23071, 23073, 23079, 23080, 23084, 23085}, 452, 452, 70, 600},
      exact({23106}, 452, 80),
      exact({23118, 23119, 23131, 23132, 23178, 23179}, 160, 60),
      exact(Ids(23125, 23128), 196, 44),
      exact(Ids(23138, 23139), 24, 26),
      {{23140, 23141, 23142, 23143, 23144, 23145, 23147, 23148, 23163, 23164, 23168, 23169, 23170,
        23171},
       133, 157, 158, 158},
      exact({23146, 23149, 23165}, 34, 38),
      exact(Ids(23161, 23162), 132, 132),
      exact({23150}, 64, 28),
      exact({23172}, 452, 318),
      {Ids(23173, 23177), 84, 154, 62, 62},
      exact({23180}, 452, 476),
      exact({23181}, 98, 32),
      exact(Ids(23190, 23193), 26, 34),
      exact({23196}, 14, 2),
      exact({23197}, 14, 504),
      exact(Ids(23203, 23205), 452, 60),
      exact(Ids(23206, 23207), 28, 20),
      exact({23208}, 4, 24),
      exact({23211}, 452, 120),
      exact(Ids(23220, 23221), 480, 748),
      exact({23225}, 452, 60),
      exact({23226}, 424, 60),
      exact({23240}, 480, 96),
      exact(Ids(23241, 23250), 72, 72),
      exact(Ids(23251, 23255), 36, 36),
      exact({24003}, 88, 64),
      exact(Ids(24005, 24008), 148, 146),
      exact(Ids(24009, 24012), 148, 150),
      exact({24013}, 452, 424),
      exact({24014}, 14, 14),
      exact(Ids(24100, 24101), 74, 30),
      exact(Ids(24102, 24103), 76, 30),
      exact(Ids(24104, 24109), 70, 70),
      exact(Ids(30000, 30014), 108, 108),
      exact(Ids(30100, 30114), 108, 108),
      exact(Ids(30400, 30414), 62, 62),
      exact(Ids(30500, 30514), 62, 62),
      exact(Ids(40000, 40118), 54, 36),
      exact(Ids(40300, 40418), 72, 48),
      exact(Ids(50000, 50002), 30, 30),
      exact({60001, 60003, 60004, 60005, 60006, 60007, 60009, 60010, 60011, 60012, 60013, 60015,
             60016, 60017},
            150, 138),
      exact({60002, 60008, 60014}, 75, 69),
      exact(Ids(60101, 60108), 96, 96),  // the JPEG frames
  };
  std::set<uint32_t> named;
  for (const Family& f : families) {
    for (uint32_t id : f.ids) {
      EXPECT_TRUE(named.insert(id).second) << id << " named twice";
      PalPicture pic;
      ASSERT_TRUE(Decode(id, &pic)) << id;
      EXPECT_TRUE(pic.width >= f.wMin && pic.width <= f.wMax) << id << " width " << pic.width;
      EXPECT_TRUE(pic.height >= f.hMin && pic.height <= f.hMax) << id << " height " << pic.height;
      EXPECT_EQ(IsJpeg(*Find(id)), id >= 60101 && id <= 60108) << id;
    }
  }
  std::set<uint32_t> held;
  for (uint32_t i = 0; i < dir_->count; ++i) held.insert(dir_->entries[i].id);
  EXPECT_EQ(held, named);
  // Exact sizes inside the ranges above.
  for (auto [id, w, h] : {std::tuple{23034u, 44, 24}, {23050u, 34, 18}, {23054u, 90, 24},
                          {23070u, 452, 474}, {23073u, 452, 70}, {23080u, 452, 600},
                          {23140u, 157, 158}, {23142u, 133, 158}, {23173u, 84, 62},
                          {23175u, 154, 62}}) {
    PalPicture pic;
    ASSERT_TRUE(Decode(id, &pic)) << id;
    EXPECT_EQ(pic.width, w) << id;
    EXPECT_EQ(pic.height, h) << id;
  }
}

TEST_F(PictureLibraryFile, IdentifiersOutsideTheFamiliesAreAbsent) {
  // Just past a family's end and in the gaps between families.
  for (uint32_t id : {23001u, 23007u, 23010u, 23256u, 30015u, 30115u, 40119u, 40419u,
                      50003u, 60000u, 60018u, 60100u, 60109u})
    EXPECT_EQ(Find(id), nullptr) << id;
}

TEST_F(PictureLibraryFile, EveryPictureDecodesAndAvoidsTheTransparentKey) {
  for (uint32_t i = 0; i < dir_->count; ++i) {
    const PalResourceEntry& e = dir_->entries[i];
    PalPicture pic;
    ASSERT_TRUE(PalDecodePicture(dir_->data + e.offset, e.size, &pic)) << e.id;
    if (IsJpeg(e)) continue;  // lossy; the frames are navy and white, far from magenta
    // Opaque pixels only: a transparent one is premultiplied and never reaches a blit as magenta.
    for (uint32_t p : pic.pixels) ASSERT_NE(p, 0xFFFF00FFu) << "0xFF00FF in " << e.id;
  }
}

// Neighbouring members of a family must look different, or a screenshot cannot tell them apart.
TEST_F(PictureLibraryFile, FamilyMembersDiffer) {
  for (auto [a, b] : {std::pair{23011u, 23012u}, {40000u, 40001u}, {30000u, 30001u},
                      {30000u, 30100u}, {50000u, 50001u}, {60001u, 60003u}, {60101u, 60102u},
                      {23246u, 23247u}, {23241u, 23246u}}) {
    PalPicture pa, pb;
    ASSERT_TRUE(Decode(a, &pa) && Decode(b, &pb));
    EXPECT_NE(pa.pixels, pb.pixels) << a << " and " << b << " are identical";
  }
}

// Flags show their country's real flag: colours at fixed points of both sizes (fractions of the
// width and height), a Nordic cross, a disc, stripes, and the neutral flag of index 0.
TEST_F(PictureLibraryFile, FlagsShowTheirCountrysColours) {
  enum Hue { Red, White, Blue, Yellow, Black, Grey };
  auto hueOf = [](uint32_t argb) {
    int r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
    if (r > 150 && g < 110 && b < 110) return Red;
    if (r > 190 && g > 150 && b < 110) return Yellow;
    if (b > 80 && b > r + 50 && b > g + 30) return Blue;
    if (r < 70 && g < 70 && b < 70) return Black;
    if (r > 205 && g > 205 && b > 205) return White;
    return Grey;
  };
  struct Point {
    double x, y;
    Hue hue;
  };
  struct Row {
    const char* code;
    uint32_t index;
    std::vector<Point> points;
  } rows[] = {
      {"JPN", 60, {{0.5, 0.5, Red}, {0.15, 0.5, White}, {0.85, 0.5, White}}},
      {"SWE", 104, {{0.4, 0.15, Yellow}, {0.8, 0.5, Yellow}, {0.15, 0.2, Blue}, {0.75, 0.8, Blue}}},
      {"FIN", 39, {{0.4, 0.15, Blue}, {0.8, 0.5, Blue}, {0.15, 0.2, White}, {0.75, 0.8, White}}},
      {"NOR", 83, {{0.8, 0.5, Blue}, {0.15, 0.2, Red}, {0.75, 0.8, Red}}},
      {"SUI", 102, {{0.5, 0.5, White}, {0.1, 0.5, Red}, {0.9, 0.5, Red}}},
      {"GER", 43, {{0.5, 0.2, Black}, {0.5, 0.5, Red}, {0.5, 0.8, Yellow}}},
      {"NONE", 0, {{0.1, 0.2, White}, {0.9, 0.8, White}}},
  };
  for (const Row& row : rows) {
    for (uint32_t base : {40000u, 40300u}) {
      PalPicture pic;
      ASSERT_TRUE(Decode(base + row.index, &pic)) << row.code;
      for (const Point& p : row.points) {
        int x = int(p.x * pic.width), y = int(p.y * pic.height);
        uint32_t argb = pic.pixels[size_t(y) * size_t(pic.width) + size_t(x)];
        EXPECT_EQ(hueOf(argb), p.hue) << row.code << " " << base + row.index << " at " << x << ","
                                      << y << " is " << std::hex << argb;
      }
    }
  }
}

// The library hands out data only: its dynamic symbol table defines no function.
TEST(PictureLibraryExports, NoFunctionIsExported) {
  std::vector<uint8_t> elf = ReadAll(LibraryPath());
  ASSERT_GE(elf.size(), sizeof(Elf64_Ehdr));
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(elf.data());
  ASSERT_EQ(std::memcmp(eh->e_ident, ELFMAG, SELFMAG), 0);
  ASSERT_EQ(eh->e_ident[EI_CLASS], ELFCLASS64);
  ASSERT_LE(eh->e_shoff + uint64_t(eh->e_shnum) * sizeof(Elf64_Shdr), elf.size());
  const auto* sh = reinterpret_cast<const Elf64_Shdr*>(elf.data() + eh->e_shoff);
  bool sawDirectory = false;
  for (int i = 0; i < eh->e_shnum; ++i) {
    if (sh[i].sh_type != SHT_DYNSYM) continue;
    ASSERT_LT(sh[i].sh_link, eh->e_shnum);
    const Elf64_Shdr& strtab = sh[sh[i].sh_link];
    ASSERT_LE(sh[i].sh_offset + sh[i].sh_size, elf.size());
    ASSERT_LE(strtab.sh_offset + strtab.sh_size, elf.size());
    const auto* syms = reinterpret_cast<const Elf64_Sym*>(elf.data() + sh[i].sh_offset);
    size_t n = sh[i].sh_size / sizeof(Elf64_Sym);
    for (size_t k = 0; k < n; ++k) {
      if (syms[k].st_shndx == SHN_UNDEF) continue;
      ASSERT_LT(syms[k].st_name, strtab.sh_size);
      std::string name(reinterpret_cast<const char*>(elf.data() + strtab.sh_offset + syms[k].st_name));
      int bind = ELF64_ST_BIND(syms[k].st_info);
      if (bind != STB_GLOBAL && bind != STB_WEAK) continue;
      EXPECT_NE(ELF64_ST_TYPE(syms[k].st_info), STT_FUNC) << "exported function " << name;
      if (name == PAL_RESOURCE_DIRECTORY_SYMBOL) sawDirectory = true;
    }
  }
  EXPECT_TRUE(sawDirectory);
}

// Two runs of the generator give the same bytes, and those are the bytes the library carries.
TEST(ArtworkGenerator, IsDeterministicAndMatchesTheLibrary) {
  namespace fs = std::filesystem;
  fs::path tmp = fs::temp_directory_path() / ("zorv-artgen-" + std::to_string(getpid()));
  fs::create_directories(tmp);
  std::string cmd = BinDir() + "/zorv-artgen --pack " + tmp.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::vector<uint8_t> bin1 = ReadAll((tmp / "pictures.bin").string());
  std::vector<uint8_t> src1 = ReadAll((tmp / "pictures.cpp").string());
  fs::remove(tmp / "pictures.bin");
  fs::remove(tmp / "pictures.cpp");
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::vector<uint8_t> bin2 = ReadAll((tmp / "pictures.bin").string());
  std::vector<uint8_t> src2 = ReadAll((tmp / "pictures.cpp").string());
  fs::remove_all(tmp);
  ASSERT_GT(bin1.size(), 100000u);
  EXPECT_TRUE(bin1 == bin2);
  EXPECT_TRUE(src1 == src2);

  void* lib = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr);
  auto* dir = static_cast<const PalResourceDirectory*>(dlsym(lib, PAL_RESOURCE_DIRECTORY_SYMBOL));
  ASSERT_NE(dir, nullptr);
  const PalResourceEntry& last = dir->entries[dir->count - 1];
  ASSERT_LE(last.offset + last.size, bin1.size());
  EXPECT_EQ(std::memcmp(dir->data, bin1.data(), last.offset + last.size), 0);
  dlclose(lib);
}

// Flags and sport figures come from the colour emoji font: without it the generator stops and
// says what to install, rather than draw a library of wrong flags.
TEST(ArtworkGenerator, StopsWithoutTheEmojiFont) {
  namespace fs = std::filesystem;
  fs::path tmp = fs::temp_directory_path() / ("zorv-artgen-nofont-" + std::to_string(getpid()));
  fs::create_directories(tmp);
  std::string cmd = BinDir() + "/zorv-artgen --emoji-font /nonexistent/NotoColorEmoji.ttf --pack " +
                    tmp.string() + " 2> " + (tmp / "err.txt").string();
  int status = std::system(cmd.c_str());
  std::vector<uint8_t> err = ReadAll((tmp / "err.txt").string());
  bool wrote = fs::exists(tmp / "pictures.bin");
  fs::remove_all(tmp);
  EXPECT_NE(status, 0);
  EXPECT_FALSE(wrote);
  EXPECT_NE(std::string(err.begin(), err.end()).find("fonts-noto-color-emoji"), std::string::npos);
}

// The contact sheet shows every picture: one cell per picture, none reported broken; the flag
// sheet one cell per country.
TEST(ContactSheet, WritesOneCellPerPictureAndPerFlag) {
  for (auto [option, width, height] : {std::tuple{"", 10u * 160, 40u + 47 * 144},  // 461 pictures
                                       {"--flags ", 8u * 150, 40u + 15 * 92}}) {  // 119 countries
    SCOPED_TRACE(option);
    namespace fs = std::filesystem;
    fs::path out = fs::temp_directory_path() / ("zorv-sheet-" + std::to_string(getpid()) + ".png");
    std::string cmd = BinDir() + "/zorv-contact-sheet " + option + out.string() + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<uint8_t> png = ReadAll(out.string());
    fs::remove(out);
    // The size from the PNG header: signature, IHDR length and type, then width and height.
    ASSERT_GE(png.size(), 24u);
    ASSERT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    auto be32 = [&](size_t at) {
      return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 |
             png[at + 3];
    };
    EXPECT_EQ(be32(16), width);
    EXPECT_EQ(be32(20), height);
  }
}

}  // namespace
