// zorv-contact-sheet: one PNG that shows every picture of the picture library with its identifier
// and size beside it, so a person can look over the whole set at once; or, with --flags, every
// country's two flags (large and small) under the country's code.
//
//   zorv-contact-sheet [--flags] OUT.png [LIBRARY]
//
// LIBRARY defaults to ZorvTesraImage.dll beside this program. The pictures are read through the
// library's resource directory and decoded by the platform's own decoder, so the sheet shows what
// the program draws.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "artkit.h"
#include "countries.h"
#include "pal/picture.h"
#include "pal/resource_pack.h"

namespace {

using artkit::Canvas;
using artkit::RgbHex;

constexpr int kColumns = 10;
constexpr int kCellW = 160, kCellH = 144;
constexpr int kThumbW = 150, kThumbH = 112;
constexpr int kHeader = 40;
constexpr uint32_t kMaxEntries = 100000;
constexpr uint32_t kMaxPictureBytes = 16u << 20;

std::string BesideProgram(const char* name) {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return name;
  self[n] = 0;
  std::string dir(self);
  dir.erase(dir.find_last_of('/') + 1);
  return dir + name;
}

// The decoded picture (premultiplied 0xAARRGGBB) as a canvas with straight alpha.
artkit::Canvas ToCanvas(const PalPicture& pic) {
  Canvas c(pic.width, pic.height);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      uint32_t p = pic.pixels[size_t(y) * size_t(pic.width) + size_t(x)];
      uint32_t a = p >> 24;
      auto un = [a](uint32_t v) {
        return uint8_t(a ? std::min<uint32_t>(255, (v * 255 + a / 2) / a) : 0);
      };
      c.Set(x, y, artkit::Rgba{un(p >> 16 & 0xFF), un(p >> 8 & 0xFF), un(p & 0xFF), uint8_t(a)});
    }
  return c;
}

void Checkerboard(Canvas& c, int x, int y, int w, int h) {
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx)
      c.Set(x + xx, y + yy, ((xx / 6 + yy / 6) % 2) ? RgbHex(0x9A9A9A) : RgbHex(0x6A6A6A));
}

const PalResourceEntry* Find(const PalResourceDirectory& dir, uint32_t id) {
  for (uint32_t i = 0; i < dir.count; ++i)
    if (dir.entries[i].id == id) return &dir.entries[i];
  return nullptr;
}

bool DecodeEntry(const PalResourceDirectory& dir, const PalResourceEntry* e, Canvas* out) {
  PalPicture decoded;
  if (!e || e->size == 0 || e->size > kMaxPictureBytes ||
      !PalDecodePicture(dir.data + e->offset, e->size, &decoded))
    return false;
  *out = ToCanvas(decoded);
  return true;
}

// Every flag pair at its own size, on a mid-grey ground so white fields show their edge.
int FlagSheet(const PalResourceDirectory& dir, Canvas* sheet) {
  constexpr int kCols = 8, kW = 150, kH = 92;
  const int rows = (artgen::kCountryCount + kCols - 1) / kCols;
  *sheet = Canvas(kCols * kW, kHeader + rows * kH, RgbHex(0x20262E));
  artkit::DrawText(*sheet, 10, 12, "FLAGS 40300+N (72X48) AND 40000+N (54X36)", 2, RgbHex(0xFFFFFF));
  int failures = 0;
  for (int n = 0; n < artgen::kCountryCount; ++n) {
    const int cx = (n % kCols) * kW, cy = kHeader + (n / kCols) * kH;
    sheet->FillRect(cx + 2, cy + 2, kW - 4, kH - 4, RgbHex(0x4A525C));
    Canvas large, small;
    if (!DecodeEntry(dir, Find(dir, 40300 + uint32_t(n)), &large) ||
        !DecodeEntry(dir, Find(dir, 40000 + uint32_t(n)), &small)) {
      ++failures;
      artkit::DrawTextCentred(*sheet, cx, cy, kW, 60, "BROKEN", 3, RgbHex(0xFF4040));
    } else {
      sheet->DrawScaled(large, cx + 8, cy + 8, large.width(), large.height());
      sheet->DrawScaled(small, cx + 88, cy + 20, small.width(), small.height());
    }
    std::string label = std::to_string(n) + " " + artgen::CountryCode(n);
    artkit::DrawTextCentred(*sheet, cx + 2, cy + 62, kW - 4, 24, label, 2, RgbHex(0xE0E6EE));
  }
  return failures;
}

// Every picture of the directory as a thumbnail with its identifier and size; returns how many
// could not be decoded.
int PictureSheet(const PalResourceDirectory& dir, Canvas* out) {
  int rows = int((dir.count + kColumns - 1) / kColumns);
  *out = Canvas(kColumns * kCellW, kHeader + rows * kCellH, RgbHex(0x20262E));
  Canvas& sheet = *out;
  std::string title = "ZORVTESRAIMAGE.DLL: " + std::to_string(dir.count) + " PICTURES";
  artkit::DrawText(sheet, 10, 12, title, 2, RgbHex(0xFFFFFF));
  int failures = 0;
  for (uint32_t i = 0; i < dir.count; ++i) {
    const PalResourceEntry& e = dir.entries[i];
    int cx = int(i % kColumns) * kCellW, cy = kHeader + int(i / kColumns) * kCellH;
    sheet.FillRect(cx + 2, cy + 2, kCellW - 4, kCellH - 4, RgbHex(0x2C343E));
    PalPicture decoded;
    bool ok = e.size > 0 && e.size <= kMaxPictureBytes &&
              PalDecodePicture(dir.data + e.offset, e.size, &decoded);
    Canvas pic = ok ? ToCanvas(decoded) : Canvas();
    bool jpeg = e.size >= 2 && dir.data[e.offset] == 0xFF && dir.data[e.offset + 1] == 0xD8;
    std::string label = std::to_string(e.id);
    if (ok) {
      // Fit into the thumbnail box, never enlarged more than four times.
      double f = std::min({double(kThumbW) / pic.width(), double(kThumbH) / pic.height(), 4.0});
      int tw = std::max(1, int(pic.width() * f)), th = std::max(1, int(pic.height() * f));
      int tx = cx + (kCellW - tw) / 2, ty = cy + 5 + (kThumbH - th) / 2;
      if (pic.HasAlpha()) Checkerboard(sheet, tx, ty, tw, th);
      sheet.DrawScaled(pic, tx, ty, tw, th);
      label += " " + std::to_string(pic.width()) + "x" + std::to_string(pic.height());
      if (jpeg) artkit::DrawText(sheet, cx + 5, cy + 5, "JPEG", 1, RgbHex(0xFFD23F));
    } else {
      ++failures;
      artkit::DrawTextCentred(sheet, cx, cy, kCellW, kThumbH, "BROKEN", 3, RgbHex(0xFF4040));
    }
    artkit::DrawTextCentred(sheet, cx + 2, cy + kThumbH + 6, kCellW - 4, 20, label, 2,
                            RgbHex(0xE0E6EE));
  }
  return failures;
}

bool WriteSheet(const Canvas& sheet, const std::string& out) {
  std::vector<uint8_t> png;
  if (artkit::EncodePng(sheet, png) && artkit::WriteFile(out, png)) return true;
  std::fprintf(stderr, "zorv-contact-sheet: cannot write %s\n", out.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  bool flags = argc >= 2 && std::string(argv[1]) == "--flags";
  if (flags) {
    --argc;
    ++argv;
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: zorv-contact-sheet [--flags] OUT.png [ZorvTesraImage.dll]\n");
    return 2;
  }
  std::string out = argv[1];
  std::string libPath = argc == 3 ? argv[2] : BesideProgram("ZorvTesraImage.dll");
  void* lib = dlopen(libPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "zorv-contact-sheet: cannot load %s: %s\n", libPath.c_str(), dlerror());
    return 1;
  }
  auto* dir = static_cast<const PalResourceDirectory*>(dlsym(lib, PAL_RESOURCE_DIRECTORY_SYMBOL));
  if (!dir || dir->magic != kPalResourceMagic || dir->count > kMaxEntries) {
    std::fprintf(stderr, "zorv-contact-sheet: %s holds no resource directory\n", libPath.c_str());
    dlclose(lib);
    return 1;
  }

  if (flags) {
    Canvas sheet;
    int failures = FlagSheet(*dir, &sheet);
    dlclose(lib);
    if (!WriteSheet(sheet, out)) return 1;
    std::printf("%s: %d flags%s\n", out.c_str(), artgen::kCountryCount,
                failures ? ", some could not be decoded" : "");
    return failures ? 1 : 0;
  }

  Canvas sheet;
  const int failures = PictureSheet(*dir, &sheet);
  uint32_t count = dir->count;
  dlclose(lib);

  if (!WriteSheet(sheet, out)) return 1;
  std::printf("%s: %u pictures%s\n", out.c_str(), count,
              failures ? (", " + std::to_string(failures) + " could not be decoded").c_str() : "");
  return failures ? 1 : 0;
}
