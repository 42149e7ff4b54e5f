// From a tap on the help tile to the help screen on display: the whole program in-process on the
// harness (headless display, virtual clock for the tap's hold). The floor is the same work done
// plainly in the same run: a blocking socket fetch of the same answer with its four exchange
// dumps written by path (request header and body, answer header and body), the store writes the
// program made for its tap (a whole file written, synced and renamed into place), a bare libxml2
// parse of the answer's XML part, and the same screen drawn straight into a 480 x 800 buffer
// (background, title band, panel, the help text broken into its lines and drawn with FreeType from
// the faces the program's text engine resolves for its characters, at the same size, the
// navigation bar and its five buttons), then copied once into a display-sized buffer. Both sides
// fetch from one thread that sends a prebuilt answer.
//
// The program is timed from pen-up to the last present on the display (and, on the line before
// the last, from pen-down to the harness going idle). Each tap is two turns of the harness: the
// pen put down and held, then lifted with the help page as the state to wait for, which the UI
// thread waits for itself. Program and floor run in alternating pairs (in turn which goes first);
// the ratio of each pair is kept and the median printed: "tap-to-paint ratio R" last (the target
// is at most 1.3).
//
// The floor's pictures are decoded once before timing (the program keeps its picture library
// loaded too); its glyphs are rendered once and kept, as the program's text engine keeps them.
// After the first pair the floor's screen is compared with the program's: a floor that draws
// anything other than the program fails the benchmark, with both screens written out to look at.
// The program's exchange dumps and store writes are counted on the device (inotify) for every
// tap; the floor does as many store writes, and a program that writes other dumps than the
// floor's four fails the benchmark.
//
// The wake-ups of the program under the harness are the times the process's threads slept and
// were woken (voluntary context switches) over the program's rounds, a tap on the help tile and
// one on the home button, per tap. While the harness handed the turn over on every idle moment of
// the UI thread, with a broadcast, and this benchmark looked at the program's state through one
// turn after another until the page was up, strace -c -f counted about 50 futex calls a tap on a
// loaded machine (4,157 over a run of 40 pairs); with one turn per call, handed over once each way,
// it counts 8 a tap (731 over a run), and the threads sleep about 3 times a tap: the test's thread
// once or twice, the UI thread about once (it parks at the end of each turn, unless the test's
// next call is there before it sleeps), the answer server once. On the path from pen-up to the
// last present the program itself sleeps only when the server's answer is not there yet, once,
// as the floor's blocking receive does; its own posts and timers no longer wake its loop.
#include <fcntl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "AnswerServer.h"
#include "BenchArgs.h"
#include "CImageLibrary.h"
#include "CZorvTesraApp.h"
#include "CZorvTesraDlg.h"
#include "CZorvTesra_DataManager.h"
#include "CodeTables.h"
#include "DrawHelpers.h"
#include "ProcessState.h"
#include "ScreenFrame.h"
#include "ScrollPane.h"
#include "delivery/server.h"
#include "pal/backend.h"
#include "pal/files.h"
#include "pal/format.h"
#include "pal/gdi.h"
#include "pal/registry.h"
#include "pal/testkit.h"
#include "pal/wstr.h"

CZorvTesraApp theApp;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPairs = 40;
constexpr int kMaxPairs = 100000;
constexpr int kWarmUp = 3;
constexpr int kScreenWidth = 480, kScreenHeight = 800;
const char kUsage[] = "[--pairs=<1..100000>]  (pairs of program and floor timed; 40 unless given)";
const char kHelpQuery[] = "aid=A_HE_002&cateid=10";
const POINT kHelpTile{78, 52 + 547};
const POINT kHomeButton{56, 52 + 652 + 49};
// Where the program keeps its exchange dumps and its store, beneath the device root.
const char kDumpFolder[] = "Application Data/Zorv";
const char kStoreFolder[] = "Registry";
const char kStoreFile[] = "registry.reg";
const char* const kDumpNames[4] = {"zorv_send_header.pdu", "zorv_send_body.pdu", "zorv_recv_header.pdu",
                                   "zorv_recv_body.pdu"};

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// A device root of its own: the built image's library, local pages and registry seed.
fs::path MakeDevice() {
  char tmpl[] = "/tmp/zorv-bench-program-XXXXXX";
  fs::path root = mkdtemp(tmpl);
  const fs::path image = ZORV_DEVICE_IMAGE_BUILT;
  fs::copy(image / "Application Data", root / "Application Data", fs::copy_options::recursive);
  fs::create_directories(root / kStoreFolder);
  fs::copy_file(image / "Registry/seed.reg", root / "Registry/seed.reg");
  PalSetDeviceRoot(root.c_str());
  PalRegistryReload();
  return root;
}

// On the UI thread: the page is on display, with no exchange open (its paints are done once the
// loop is idle, which is when the harness asks).
bool PageShown(const char16_t* aid) {
  auto* dialog = static_cast<CZorvTesraDlg*>(AfxGetMainWnd());
  if (dialog == nullptr || dialog->MainWnd().GetDataManager() == nullptr) return false;
  return !dialog->MainWnd().GetDataManager()->IsExchangeOpen() && WStrCmp(g_szCurrentAid, aid) == 0;
}

// Voluntary context switches (the thread slept and was woken) of one thread of this process.
long ThreadWakeUps(pid_t tid) {
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
  return 0;
}

long ProcessWakeUps() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_nvcsw;
}

// What the program wrote on the device, counted as the kernel reports it: exchange dumps closed
// after writing, and the store renamed into place (one whole write of it).
class DeviceWrites {
 public:
  explicit DeviceWrites(const fs::path& root) {
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_dumps = inotify_add_watch(m_fd, (root / kDumpFolder).c_str(), IN_CLOSE_WRITE);
    m_store = inotify_add_watch(m_fd, (root / kStoreFolder).c_str(), IN_MOVED_TO);
  }
  ~DeviceWrites() {
    if (m_fd >= 0) close(m_fd);
  }
  bool ok() const { return m_fd >= 0 && m_dumps >= 0 && m_store >= 0; }

  struct Counts {
    int dumps = 0;
    int storeWrites = 0;
  };
  // What was written since the last call.
  Counts Take() {
    Counts c;
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = read(m_fd, buf, sizeof buf)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        const std::string name = e->len > 0 ? e->name : "";
        if (e->wd == m_dumps && std::find_if(std::begin(kDumpNames), std::end(kDumpNames), [&](const char* d) {
                                  return name == d;
                                }) != std::end(kDumpNames))
          ++c.dumps;
        if (e->wd == m_store && name == kStoreFile) ++c.storeWrites;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return c;
  }

 private:
  int m_fd = -1;
  int m_dumps = -1;
  int m_store = -1;
};

struct ProgramTimes {
  double upToPresent = 0;  // pen-up to the last present on the display
  double downToIdle = 0;   // pen-down to the harness idle with the page shown
  double presents = 0;     // screens presented from pen-down on
  bool shown = false;
};

ProgramTimes ProgramOnce(PalHarness& h, const PalHeadlessBackend* display) {
  ProgramTimes t;
  const uint64_t before = display->PresentCount();
  const auto down = Clock::now();
  h.PenDown(kHelpTile.x, kHelpTile.y, h.options().tapHoldMs);
  const auto up = Clock::now();
  t.shown = h.PenUp(kHelpTile.x, kHelpTile.y, [] { return PageShown(u"A_HE_002"); });
  const auto idle = Clock::now();
  t.upToPresent = Micros(display->LastPresentTime() - up);
  t.downToIdle = Micros(idle - down);
  t.presents = static_cast<double>(display->PresentCount() - before);
  return t;
}

bool GoHome(PalHarness& h) {
  return h.Tap(kHomeButton.x, kHomeButton.y, 0, [] { return PageShown(u"A_IN_001"); });
}

// ---- the floor ----------------------------------------------------------------------------------

// A picture as 0xAARRGGBB rows of premultiplied colour.
struct Picture {
  int width = 0;
  int height = 0;
  bool opaque = true;
  std::vector<uint32_t> pixels;
};

// Reads a library picture's pixels through a 32-bit section (before timing, on the UI thread):
// drawn as the program draws it, once over white and once over black, which gives its
// premultiplied colour and its alpha. A picture with transparent parts (a title band's rounded
// corners, a button) shows what lies below through them, in the program as here.
Picture DecodePicture(UINT id, bool drawnAsImage = false) {
  Picture p;
  HBITMAP bitmap = g_pImageLibrary->LoadBitmap(id);
  BITMAP info{};
  if (bitmap == nullptr || GetObject(bitmap, sizeof info, &info) == 0) std::abort();
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = info.bmWidth;
  bi.bmiHeader.biHeight = -info.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section == nullptr) std::abort();
  p.width = info.bmWidth;
  p.height = info.bmHeight;
  const size_t count = static_cast<size_t>(p.width) * p.height;
  auto* px = static_cast<uint32_t*>(bits);
  HDC to = CreateCompatibleDC(nullptr), from = CreateCompatibleDC(nullptr);
  HGDIOBJ oldTo = SelectObject(to, section), oldFrom = SelectObject(from, bitmap);
  const RECT all{0, 0, p.width, p.height};
  auto drawOver = [&](uint32_t below) {
    std::fill_n(px, count, below);
    if (drawnAsImage) {
      g_pImageLibrary->DrawImage(to, &all, id, u"GIF");
    } else {
      BitBlt(to, 0, 0, p.width, p.height, from, 0, 0, SRCCOPY);
    }
  };
  drawOver(0xFFFFFFFFu);
  const std::vector<uint32_t> overWhite(px, px + count);
  drawOver(0xFF000000u);
  p.pixels.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t alpha = 255 - ((overWhite[i] >> 8 & 0xFF) - (px[i] >> 8 & 0xFF));
    p.pixels[i] = alpha << 24 | (px[i] & 0xFFFFFFu);
    p.opaque = p.opaque && alpha == 255;
  }
  SelectObject(to, oldTo);
  SelectObject(from, oldFrom);
  DeleteDC(to);
  DeleteDC(from);
  DeleteObject(section);
  DeleteObject(bitmap);
  return p;
}

struct Glyph {
  bool loaded = false;
  int advance = 0, left = 0, top = 0, width = 0, rows = 0;
  std::vector<uint8_t> coverage;
};

// The help screen drawn plainly into a 480 x 800 buffer, with what it needs prepared once.
class PlainHelpScreen {
 public:
  // Screen rectangles of the page window, the text view and the navigation bar.
  PlainHelpScreen(const RECT& page, const RECT& view, const RECT& bar) : m_page(page), m_view(view), m_bar(bar) {}
  ~PlainHelpScreen() {
    for (Face& f : m_faces) {
      if (f.face != nullptr) FT_Done_Face(f.face);
    }
    if (m_library != nullptr) FT_Done_FreeType(m_library);
  }

  // On the UI thread, before timing.
  void DecodePictures(UINT titleId) {
    m_background = DecodePicture(CScreenFrame::kBackgroundPicture);
    m_title = DecodePicture(titleId);
    m_panel = DecodePicture(CScreenFrame::kPanelPicture);
    m_barPicture = DecodePicture(kBarPicture);
    for (int i = 1; i <= 5; ++i) m_buttons[i - 1] = DecodePicture(kButtonPicture + static_cast<UINT>(i), true);
  }

  // The text faces, the sans face first, at the system font's 28-pixel cell; false when the sans
  // face cannot be opened.
  bool OpenFonts() {
    if (FT_Init_FreeType(&m_library) != 0) return false;
    // The faces in the order the program's text engine asks them, read once, before timing.
    for (PalTextFace& file : PalTextFaceFiles()) m_faces.push_back({std::move(file), nullptr, false});
    if (m_faces.empty()) return false;
    FT_Face sans = Open(m_faces[0]);
    if (sans == nullptr) return false;
    double winA = sans->ascender, winD = -sans->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(sans, FT_SFNT_OS2));
        os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      winA = os2->usWinAscent;
      winD = os2->usWinDescent;
    }
    const double units = std::max(1.0, winA + winD);
    m_ppem = kCell * static_cast<double>(sans->units_per_EM) / units;
    m_ascent = static_cast<int>(std::lround(winA * kCell / units));
    return Size(sans, m_ppem);
  }

  // The page's text from the parsed document, drawn with the rest of the screen: the navigation
  // bar first, as the page window lies over it (by one row).
  void Draw(const std::u32string& text, uint32_t* screen) {
    uint32_t* bar = screen + static_cast<size_t>(m_bar.top) * kScreenWidth;
    Lay(m_barPicture, bar, RECT{0, 0, 480, 96});
    for (int i = 0; i < 5; ++i)
      Lay(m_buttons[i], bar, RECT{20 + 92 * i, 13, 20 + 92 * i + m_buttons[i].width, 13 + m_buttons[i].height});
    uint32_t* page = screen + static_cast<size_t>(m_page.top) * kScreenWidth;
    const int pageHeight = std::min<int>(m_page.bottom, kScreenHeight) - m_page.top;
    // Background: at the page's corner, cut to the page.
    Lay(m_background, page, RECT{0, 0, m_background.width, m_background.height}, pageHeight);
    // Title: centred in its band.
    const int tx = 14 + (452 - m_title.width) / 2, ty = 15 + (71 - m_title.height) / 2;
    Lay(m_title, page, RECT{tx, ty, tx + m_title.width, ty + m_title.height});
    Lay(m_panel, page, RECT{14, 96, 467, 643});
    // Text view: its background and the text's lines, cut to the view.
    const RECT view{m_view.left, m_view.top - m_page.top, m_view.right, m_view.bottom - m_page.top};
    for (int y = view.top; y < view.bottom; ++y)
      std::fill_n(page + static_cast<size_t>(y) * kScreenWidth + view.left, view.right - view.left, kNavy);
    DrawText(text, page, view);
  }

  int lines() const { return m_lines; }

 private:
  static constexpr UINT kBarPicture = 23240;
  static constexpr UINT kButtonPicture = 23245;  // + button number: enabled
  static constexpr int kCell = 28;
  static constexpr int kTextX = 14, kTextTop = 10, kTextWidth = 413 - 2 * kTextX;
  static constexpr uint32_t kNavy = 0xFF000000u | (kNavyBackground & 0xFFu) << 16 |
                                    (kNavyBackground >> 8 & 0xFFu) << 8 | (kNavyBackground >> 16 & 0xFFu);

  struct Face {
    PalTextFace file;
    FT_Face face = nullptr;
    bool tried = false;
  };

  FT_Face Open(Face& f) {
    if (!f.tried) {
      f.tried = true;
      if (FT_New_Face(m_library, f.file.file.c_str(), f.file.index, &f.face) != 0) f.face = nullptr;
    }
    return f.face;
  }

  static bool Size(FT_Face face, double ppem) {
    return FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64)), 72, 72) == 0;
  }

  // The picture stretched (nearest neighbour) over the rectangle, cut to `rows` rows of `to` and
  // to the screen's width; laid over what is there by its alpha unless it is opaque, in which
  // case it is copied.
  static void Lay(const Picture& p, uint32_t* to, const RECT& r, int rows = kScreenHeight) {
    const int w = std::min<int>(r.right, kScreenWidth) - r.left, h = std::min<int>(r.bottom, rows) - r.top;
    const int fullW = r.right - r.left, fullH = r.bottom - r.top;
    std::vector<int> sx(static_cast<size_t>(std::max(w, 0)));
    for (int x = 0; x < w; ++x) sx[static_cast<size_t>(x)] = static_cast<int>((2LL * x + 1) * p.width / (2LL * fullW));
    const bool same = fullW == p.width;
    for (int y = 0; y < h; ++y) {
      const uint32_t* src = p.pixels.data() + static_cast<size_t>((2LL * y + 1) * p.height / (2LL * fullH)) * p.width;
      uint32_t* dst = to + static_cast<size_t>(r.top + y) * kScreenWidth + r.left;
      if (p.opaque && same) {
        std::memcpy(dst, src, sizeof(uint32_t) * static_cast<size_t>(w));
      } else if (p.opaque) {
        for (int x = 0; x < w; ++x) dst[x] = src[sx[static_cast<size_t>(x)]];
      } else {
        for (int x = 0; x < w; ++x) dst[x] = Over(src[sx[static_cast<size_t>(x)]], dst[x]);
      }
    }
  }

  // Premultiplied colour over the destination.
  static uint32_t Over(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24, ia = 255 - a;
    if (a == 255) return s;
    if (a == 0) return d;
    auto div255 = [](uint32_t v) { return (v + 1 + (v >> 8)) >> 8; };
    const uint32_t cr = std::min(255u, (s >> 16 & 0xFF) + div255((d >> 16 & 0xFF) * ia));
    const uint32_t cg = std::min(255u, (s >> 8 & 0xFF) + div255((d >> 8 & 0xFF) * ia));
    const uint32_t cb = std::min(255u, (s & 0xFF) + div255((d & 0xFF) * ia));
    return 0xFF000000u | cr << 16 | cg << 8 | cb;
  }

  // The face a character is drawn from and its glyph there, as the program's text engine answers
  // which face draws it: the sans or the CJK face at the text's em size, an installed face for
  // what neither has (all at the em size of the text), else the sans face's missing-glyph box.
  std::pair<FT_Face, FT_UInt> FaceFor(char32_t cp) {
    FT_Face sans = m_faces[0].face;
    const int k = PalTextFaceFor(cp);
    if (k <= 0 || static_cast<size_t>(k) >= m_faces.size()) return {sans, FT_Get_Char_Index(sans, cp)};
    if (FT_Face f = Open(m_faces[static_cast<size_t>(k)]); f != nullptr && Size(f, m_ppem))
      if (FT_UInt index = FT_Get_Char_Index(f, cp)) return {f, index};
    return {sans, 0};
  }

  const Glyph& GlyphOf(char32_t cp) {
    Glyph& g = cp < m_bmp.size() ? m_bmp[cp] : m_beyond[cp];
    if (g.loaded) return g;
    g.loaded = true;
    if (cp < 0x20 || cp == 0x7F) return g;  // control characters draw as nothing
    const auto [face, index] = FaceFor(cp);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    for (int y = 0; y < g.rows; ++y) {
      const unsigned char* row = bm.pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch
                                               : bm.buffer + static_cast<ptrdiff_t>(g.rows - 1 - y) * -bm.pitch;
      std::memcpy(g.coverage.data() + static_cast<size_t>(y) * g.width, row, static_cast<size_t>(g.width));
    }
    return g;
  }

  int Width(const std::u32string& text, size_t from, size_t to) {
    int w = 0;
    for (size_t i = from; i < to; ++i) w += GlyphOf(text[i]).advance;
    return w;
  }

  // Breaks each paragraph at blanks so that no line is wider than the view's text width, and
  // draws the lines one cell apart in white, cut to the text's box (a glyph that reaches left of
  // its pen loses what lies outside, as in the program).
  void DrawText(const std::u32string& text, uint32_t* page, const RECT& view) {
    int y = view.top + kTextTop;
    const RECT box{view.left + kTextX, view.top, view.left + kTextX + kTextWidth, view.bottom};
    m_lines = 0;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find(U'\n', start);
      if (end == std::u32string::npos) end = text.size();
      size_t lineStart = start;
      do {
        // The longest run of whole words that fits; a word wider than the line stands alone.
        size_t lineEnd = lineStart, scan = lineStart;
        while (scan < end) {
          size_t wordEnd = scan;
          while (wordEnd < end && text[wordEnd] == U' ') ++wordEnd;
          while (wordEnd < end && text[wordEnd] != U' ') ++wordEnd;
          if (lineEnd > lineStart && Width(text, lineStart, wordEnd) > kTextWidth) break;
          lineEnd = scan = wordEnd;
        }
        DrawLine(text, lineStart, lineEnd, view.left + kTextX, y, page, box);
        y += kCell;
        ++m_lines;
        lineStart = lineEnd;
        while (lineStart < end && text[lineStart] == U' ') ++lineStart;
      } while (lineStart < end);
      start = end + 1;
    }
  }

  void DrawLine(const std::u32string& text, size_t from, size_t to, int x, int top, uint32_t* page, const RECT& clip) {
    const int baseline = top + m_ascent;
    for (size_t i = from; i < to; ++i) {
      const Glyph& g = GlyphOf(text[i]);
      const int gx = x + g.left, gy = baseline - g.top;
      x += g.advance;
      const int y0 = std::max<int>(gy, clip.top), y1 = std::min<int>(gy + g.rows, clip.bottom);
      const int x0 = std::max<int>(gx, clip.left), x1 = std::min<int>(gx + g.width, clip.right);
      for (int yy = y0; yy < y1; ++yy) {
        const uint8_t* cov = g.coverage.data() + static_cast<size_t>(yy - gy) * g.width - gx;
        uint32_t* dst = page + static_cast<size_t>(yy) * kScreenWidth;
        for (int xx = x0; xx < x1; ++xx) {
          const uint32_t a = cov[xx], ia = 255 - a, d = dst[xx];
          if (a == 0) continue;
          const uint32_t r = ((255 * a + (d >> 16 & 0xFF) * ia + 128) * 257) >> 16;
          const uint32_t gg = ((255 * a + (d >> 8 & 0xFF) * ia + 128) * 257) >> 16;
          const uint32_t b = ((255 * a + (d & 0xFF) * ia + 128) * 257) >> 16;
          dst[xx] = 0xFF000000u | r << 16 | gg << 8 | b;
        }
      }
    }
  }

  RECT m_page, m_view, m_bar;
  Picture m_background, m_title, m_panel, m_barPicture, m_buttons[5];
  FT_Library m_library = nullptr;
  std::vector<Face> m_faces;
  double m_ppem = 0;
  int m_ascent = 0;
  int m_lines = 0;
  std::vector<Glyph> m_bmp = std::vector<Glyph>(0x10000);
  std::unordered_map<char32_t, Glyph> m_beyond;
};

// The text of the first element of this name, as code points.
std::u32string ElementText(xmlNodePtr node, const char* name) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0) {
      xmlChar* content = xmlNodeGetContent(node);
      std::u32string out;
      for (const unsigned char* p = content; p != nullptr && *p != 0;) {
        char32_t c = *p;
        int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        c &= more == 0 ? 0x7F : (0x3F >> more);
        ++p;
        for (; more > 0 && (*p & 0xC0) == 0x80; --more, ++p) c = c << 6 | (*p & 0x3F);
        if (c != U'\r') out.push_back(c);
      }
      xmlFree(content);
      return out;
    }
    std::u32string inner = ElementText(node->children, name);
    if (!inner.empty()) return inner;
  }
  return {};
}

// Makes the file hold these bytes, as plainly as a program would: opened by its path, written,
// cut to length when it was longer.
void WriteFile(const std::string& path, const char* data, size_t length) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < length;) {
    const ssize_t k = write(fd, data + done, length - done);
    if (k <= 0) std::abort();
    done += static_cast<size_t>(k);
  }
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(length)) {
    if (ftruncate(fd, static_cast<off_t>(length)) != 0) std::abort();
  }
  close(fd);
}

struct Floor {
  uint16_t port;
  std::string request;
  PlainHelpScreen* screen;
  std::string folder;  // the floor's dumps and store
  std::string store;   // what a store write writes: the program's store, as it was at the start
  std::vector<uint32_t> frame = std::vector<uint32_t>(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0xFF000000u);
  std::vector<uint32_t> display = std::vector<uint32_t>(frame.size(), 0xFF000000u);
};

// One whole write of the store, as it must be made to survive a power cut: a new file written
// and synced, renamed over the old one, the folder synced.
void WriteStore(const Floor& f) {
  const std::string next = f.folder + "/" + kStoreFile + ".new";
  const int fd = open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || write(fd, f.store.data(), f.store.size()) != static_cast<ssize_t>(f.store.size()) || fsync(fd) != 0)
    std::abort();
  close(fd);
  if (rename(next.c_str(), (f.folder + "/" + kStoreFile).c_str()) != 0) std::abort();
  const int dir = open(f.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) std::abort();
  close(dir);
}

double FloorOnce(Floor& f, int storeWrites) {
  const auto start = Clock::now();
  WriteFile(f.folder + "/" + kDumpNames[0], f.request.data(), f.request.size());
  WriteFile(f.folder + "/" + kDumpNames[1], "", 0);  // a request without a body
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(f.port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
  send(fd, f.request.data(), f.request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buf[64 * 1024];
  for (ssize_t k; (k = recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<size_t>(k));
  close(fd);
  const size_t body = answer.find("\r\n\r\n");
  if (body == std::string::npos) std::abort();
  WriteFile(f.folder + "/" + kDumpNames[2], answer.data(), body + 4);
  WriteFile(f.folder + "/" + kDumpNames[3], answer.data() + body + 4, answer.size() - body - 4);
  for (int i = 0; i < storeWrites; ++i) WriteStore(f);
  const size_t at = answer.find("<?xml");
  const size_t end = answer.find("</response>", at);
  if (at == std::string::npos || end == std::string::npos) std::abort();
  xmlDocPtr doc = xmlReadMemory(answer.data() + at, static_cast<int>(end + 11 - at), "page.xml", nullptr, XML_PARSE_NONET);
  if (doc == nullptr) std::abort();
  const std::u32string text = ElementText(xmlDocGetRootElement(doc), "remark");
  xmlFreeDoc(doc);
  f.screen->Draw(text, f.frame.data());
  std::memcpy(f.display.data(), f.frame.data(), f.frame.size() * sizeof(uint32_t));
  return Micros(Clock::now() - start);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

const PalWindowInfo* FindWindowNamed(const std::vector<PalWindowInfo>& windows, const char16_t* name) {
  for (const PalWindowInfo& w : windows)
    if (w.name == name && w.visible) return &w;
  return nullptr;
}

// The floor's screen against the program's, pixel for pixel. On a difference both are written
// out beside each other's name for a person to look at, and the first difference is named.
bool SameScreens(const uint32_t* program, const std::vector<uint32_t>& floor) {
  long differing = 0, rows = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    long inRow = 0;
    for (int x = 0; x < kScreenWidth; ++x) {
      const size_t k = static_cast<size_t>(y) * kScreenWidth + x;
      if ((program[k] | 0xFF000000u) == (floor[k] | 0xFF000000u)) continue;
      if (inRow++ == 0 && rows == 0) firstX = x, firstY = y;
    }
    differing += inRow;
    rows += inRow > 0;
  }
  if (differing == 0) return true;
  const fs::path dir = fs::temp_directory_path();
  std::vector<uint32_t> opaque(floor);
  for (uint32_t& p : opaque) p |= 0xFF000000u;
  PalWritePng((dir / "zorv-bench-tap-program.png").string(), program, kScreenWidth, kScreenHeight);
  PalWritePng((dir / "zorv-bench-tap-floor.png").string(), opaque.data(), kScreenWidth, kScreenHeight);
  const size_t k = static_cast<size_t>(firstY) * kScreenWidth + firstX;
  std::fprintf(stderr,
               "bench: the floor's screen differs from the program's in %ld pixels over %ld rows, first at (%d, %d): "
               "program %06X, floor %06X; both are in %s (zorv-bench-tap-*.png)\n",
               differing, rows, firstX, firstY, program[k] & 0xFFFFFFu, floor[k] & 0xFFFFFFu, dir.c_str());
  return false;
}

// Wake-ups so far: of the whole process, of the test's thread and of the UI thread.
struct WakeUps {
  long process = 0, test = 0, ui = 0;
  static WakeUps Now(pid_t uiThread) { return {ProcessWakeUps(), ThreadWakeUps(gettid()), ThreadWakeUps(uiThread)}; }
  WakeUps operator-(const WakeUps& o) const { return {process - o.process, test - o.test, ui - o.ui}; }
  WakeUps& operator+=(const WakeUps& o) {
    process += o.process, test += o.test, ui += o.ui;
    return *this;
  }
};

}  // namespace

int main(int argc, char** argv) {
  int pairs = kPairs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    char* end = nullptr;
    const long n = arg.rfind("--pairs=", 0) == 0 ? std::strtol(arg.c_str() + 8, &end, 10) : 0;
    if (end == nullptr || *end != 0 || end == arg.c_str() + 8 || n < 1 || n > kMaxPairs)
      return RejectArgument(argv[0], arg.c_str(), kUsage);
    pairs = static_cast<int>(n);
  }
  const fs::path root = MakeDevice();
  char floorFolder[] = "/tmp/zorv-bench-floor-XXXXXX";
  if (mkdtemp(floorFolder) == nullptr) return 1;
  delivery::Site site;
  std::string error;
  if (!site.Load(std::string(ZORV_SOURCE_TREE) + "/tests/fixtures/site", &error)) {
    std::fprintf(stderr, "bench: no fixture site: %s\n", error.c_str());
    return 1;
  }
  const delivery::Page* help = site.Find(kHelpQuery);
  if (help == nullptr) return 1;
  AnswerServer server(delivery::BuildDeliveryResponse(help, {}));
  const std::u16string address = FormatWStr(u"http://127.0.0.1:%d/info/DeliveryAction.do", int(server.port()));
  CZorvTesra_MainWnd::UseDeliveryAddress(address.c_str());

  std::vector<double> upRatios, downRatios, program, programIdle, presents, floor;
  WakeUps programWakeUps;             // over the measured rounds of the program (two taps each)
  int measuredTaps = 0;
  int storeWrites = 0;                // the program's for its timed taps, and so the floor's
  int lines = 0;
  std::string failure;
  {
    PalHarness h;
    if (!h.Start([] { AfxWinMain(0, nullptr); })) return 1;
    if (!h.RunUntil([] { return PageShown(u"A_IN_001"); })) return 1;
    const PalHeadlessBackend* display = nullptr;
    pid_t uiThread = 0;
    h.OnUi([&] {
      display = static_cast<const PalHeadlessBackend*>(PalCurrentBackend());
      uiThread = gettid();
    });
    DeviceWrites written(root);
    if (!written.ok()) {
      std::fprintf(stderr, "bench: cannot watch the device's dump and store folders\n");
      return 1;
    }

    // The floor's layout is the program's: the windows of the help screen, read once.
    if (!ProgramOnce(h, display).shown) return 1;
    const std::vector<PalWindowInfo> windows = h.Windows();
    const PalWindowInfo* view = FindWindowNamed(windows, u"CMDetailCtrl");
    const PalWindowInfo* bar = FindWindowNamed(windows, u"CMNavigationBar");
    const PalWindowInfo* page = nullptr;
    for (const PalWindowInfo& w : windows)
      if (view != nullptr && w.hwnd == view->parent) page = &w;
    if (view == nullptr || bar == nullptr || page == nullptr) {
      std::fprintf(stderr, "bench: the help screen's windows were not found\n");
      return 1;
    }
    PlainHelpScreen plain(page->rect, view->rect, bar->rect);
    h.OnUi([&] { plain.DecodePictures(GetTitleImageId(u"Help")); });
    if (!plain.OpenFonts()) return 1;
    Floor f{server.port(),
            std::string("GET /info/DeliveryAction.do?") + kHelpQuery + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                std::to_string(server.port()) + "\r\nConnection: Close\r\nContent-Length: 0\r\n\r\n",
            &plain, floorFolder, {}};
    {
      std::ifstream in(root / kStoreFolder / kStoreFile, std::ios::binary);
      if (!in) in.open(root / kStoreFolder / "seed.reg", std::ios::binary);
      f.store.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!GoHome(h)) return 1;
    written.Take();

    // The floor writes the store as often as the program did for its tap: for this pair's tap
    // when it goes second, for the last one when it goes first.
    int lastStoreWrites = 0;
    for (int i = 0; i < kWarmUp + pairs && failure.empty(); ++i) {
      const bool measured = i >= kWarmUp;
      ProgramTimes p{};
      WakeUps round;
      auto programTap = [&] {
        const WakeUps before = WakeUps::Now(uiThread);
        p = ProgramOnce(h, display);
        round += WakeUps::Now(uiThread) - before;
        const DeviceWrites::Counts c = written.Take();
        lastStoreWrites = c.storeWrites;
        if (measured) storeWrites += c.storeWrites;
        if (c.dumps != static_cast<int>(std::size(kDumpNames)))
          failure = "the program wrote " + std::to_string(c.dumps) + " exchange dumps for its tap, the floor four";
      };
      double fl = 0;
      if (i % 2 == 0) {
        programTap();
        fl = FloorOnce(f, lastStoreWrites);
      } else {
        fl = FloorOnce(f, lastStoreWrites);
        programTap();
      }
      if (!p.shown) failure = "the help page did not come up";
      // The program's screen is on display now: the floor's must be the same.
      if (i == 0 && !SameScreens(h.Screen(), f.display)) failure = "the floor does not draw the program's screen";
      lines = plain.lines();
      const WakeUps before = WakeUps::Now(uiThread);
      if (failure.empty() && !GoHome(h)) failure = "the main menu did not come back";
      round += WakeUps::Now(uiThread) - before;
      written.Take();
      if (!measured) continue;
      programWakeUps += round;
      measuredTaps += 2;
      program.push_back(p.upToPresent);
      programIdle.push_back(p.downToIdle);
      presents.push_back(p.presents);
      floor.push_back(fl);
      upRatios.push_back(p.upToPresent / fl);
      downRatios.push_back(p.downToIdle / fl);
    }
    h.CloseDisplay();
  }
  CZorvTesra_MainWnd::UseDeliveryAddress(nullptr);
  PalSetDeviceRoot(nullptr);
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::remove_all(floorFolder, ec);

  if (!failure.empty()) {
    std::fprintf(stderr, "bench: %s; no figure\n", failure.c_str());
    return 1;
  }
  auto perTap = [&](long n) { return static_cast<double>(n) / std::max(1, measuredTaps); };
  std::printf("floor screen: %d lines of text, the program's to the pixel\n", lines);
  std::printf("writes for a tap on the help tile, the program's and the floor's alike: 4 exchange dumps, %.2f store "
              "writes (%d over the run)\n",
              static_cast<double>(storeWrites) / pairs, storeWrites);
  std::printf("program under the harness: %.1f thread wake-ups a tap (test thread %.1f, UI thread %.1f, answer server "
              "%.1f)\n",
              perTap(programWakeUps.process), perTap(programWakeUps.test), perTap(programWakeUps.ui),
              perTap(programWakeUps.process - programWakeUps.test - programWakeUps.ui));
  std::printf("program, pen-up to last present: median %.0f us over %d pairs\n", Median(program), pairs);
  std::printf("program, pen-down to idle: median %.0f us, %.0f screens presented\n", Median(programIdle),
              Median(presents));
  std::printf("floor (blocking fetch, dumps, libxml2 parse, plain drawing, one copy): median %.0f us\n", Median(floor));
  std::printf("pen-down-to-idle ratio %.2f\n", Median(downRatios));
  std::printf("tap-to-paint ratio %.2f\n", Median(upRatios));
  return 0;
}
