// The picture library as a file: what ZorvTesraImage.dll holds, that it exports no function, and
// that the artwork generator behind it gives the same bytes on every run.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artkit.h"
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
  bool Decode(uint32_t id, artkit::Canvas& out) const {
    const PalResourceEntry* e = Find(id);
    return e && artkit::DecodeImage(dir_->data + e->offset, e->size, out);
  }
  bool IsJpeg(const PalResourceEntry& e) const {
    return e.size > 2 && dir_->data[e.offset] == 0xFF && dir_->data[e.offset + 1] == 0xD8;
  }

  void* lib_ = nullptr;
  const PalResourceDirectory* dir_ = nullptr;
};

TEST_F(PictureLibraryFile, HoldsEveryPictureSortedUnderTypeGif) {
  EXPECT_EQ(dir_->count, 460u);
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

TEST_F(PictureLibraryFile, PicturesHaveTheirStatedSizes) {
  struct Case {
    uint32_t id;
    int w, h;
  };
  const Case cases[] = {
      {23019, 452, 60},  {40000, 54, 36},   {23002, 424, 10},  {23006, 2, 2},
      {23011, 452, 36},  {23029, 452, 36},  {23140, 157, 158}, {23142, 133, 158},
      {23146, 34, 38},   {23150, 64, 28},   {23172, 452, 318}, {23197, 14, 504},
      {23220, 480, 748}, {23240, 480, 96},  {23251, 36, 36},   {24013, 452, 424},
      {30014, 108, 108}, {30514, 62, 62},   {40418, 72, 48},   {50002, 30, 30},
      {60002, 75, 69},   {60017, 150, 138}, {60101, 96, 96},   {60108, 96, 96},
  };
  for (const Case& c : cases) {
    artkit::Canvas pic;
    ASSERT_TRUE(Decode(c.id, pic)) << c.id;
    EXPECT_EQ(pic.width(), c.w) << c.id;
    EXPECT_EQ(pic.height(), c.h) << c.id;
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
    artkit::Canvas pic;
    ASSERT_TRUE(artkit::DecodeImage(dir_->data + e.offset, e.size, pic)) << e.id;
    if (IsJpeg(e)) continue;  // lossy; the frames are navy and white, far from magenta
    for (artkit::Rgba p : pic.pixels())
      ASSERT_FALSE(p.a != 0 && p.r == 255 && p.g == 0 && p.b == 255) << "0xFF00FF in " << e.id;
  }
}

// Neighbouring members of a family must look different, or a screenshot cannot tell them apart.
TEST_F(PictureLibraryFile, FamilyMembersDiffer) {
  for (auto [a, b] : {std::pair{23011u, 23012u}, {40000u, 40001u}, {30000u, 30001u},
                      {30000u, 30100u}, {50000u, 50001u}, {60001u, 60003u}, {60101u, 60102u},
                      {23246u, 23247u}, {23241u, 23246u}}) {
    artkit::Canvas pa, pb;
    ASSERT_TRUE(Decode(a, pa) && Decode(b, pb));
    EXPECT_NE(pa.pixels().size() == pb.pixels().size() &&
                  std::memcmp(pa.pixels().data(), pb.pixels().data(), pa.pixels().size() * 4) == 0,
              true)
        << a << " and " << b << " are identical";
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

// The contact sheet shows every picture: one cell per picture, none reported broken.
TEST(ContactSheet, WritesOneCellPerPicture) {
  namespace fs = std::filesystem;
  fs::path out = fs::temp_directory_path() / ("zorv-sheet-" + std::to_string(getpid()) + ".png");
  std::string cmd = BinDir() + "/zorv-contact-sheet " + out.string() + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::vector<uint8_t> png = ReadAll(out.string());
  fs::remove(out);
  artkit::Canvas sheet;
  ASSERT_TRUE(artkit::DecodeImage(png.data(), png.size(), sheet));
  EXPECT_EQ(sheet.width(), 10 * 160);
  EXPECT_EQ(sheet.height(), 40 + 46 * 144);  // 460 pictures, ten to a row
}

}  // namespace
