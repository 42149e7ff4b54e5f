// From a tap on the help tile to the help screen on display: the whole program in-process on the
// harness (headless display, virtual clock for the tap's hold). The floor is the same work done
// plainly in the same run: a blocking socket fetch of the same answer, a bare libxml2 parse of its
// XML part, and the same screen drawn straight into a 480 x 800 buffer (background and title
// copied, panel stretched, the help text broken into its lines and drawn with FreeType from the
// same font file at the same size, the navigation bar and its five buttons), then copied once into
// a display-sized buffer. Both sides fetch from one thread that sends a prebuilt answer.
//
// The program is timed from pen-up to the last present on the display (and, on the line before
// the last, from pen-down to the harness going idle). Program and floor run in alternating pairs
// (in turn which goes first); the ratio of each pair is kept and the median printed:
// "tap-to-paint ratio R" last (the target is at most 1.3).
//
// The floor's pictures are decoded once before timing (the program keeps its picture library
// loaded too); its glyphs are rendered once and kept, as the program's text engine keeps them.
// After the first pair the floor's screen is compared with the program's and the difference
// printed, so a floor that draws less than the program shows up.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AnswerServer.h"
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
#include "pal/registry.h"
#include "pal/testkit.h"
#include "pal/wstr.h"

CZorvTesraApp theApp;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPairs = 40;  // unless the first argument asks for another number (for a profile)
constexpr int kWarmUp = 3;
constexpr int kScreenWidth = 480, kScreenHeight = 800;
const char kHelpQuery[] = "aid=A_HE_002&cateid=10";
const POINT kHelpTile{78, 52 + 547};
const POINT kHomeButton{56, 52 + 652 + 49};

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// A device root of its own: the built image's library, local pages and registry seed.
fs::path MakeDevice() {
  char tmpl[] = "/tmp/zorv-bench-program-XXXXXX";
  fs::path root = mkdtemp(tmpl);
  const fs::path image = ZORV_DEVICE_IMAGE_BUILT;
  fs::copy(image / "Application Data", root / "Application Data", fs::copy_options::recursive);
  fs::create_directories(root / "Registry");
  fs::copy_file(image / "Registry/seed.reg", root / "Registry/seed.reg");
  PalSetDeviceRoot(root.c_str());
  PalRegistryReload();
  return root;
}

bool ExchangeOpen(PalHarness& h) {
  bool open = false;
  h.OnUi([&] {
    auto* dialog = static_cast<CZorvTesraDlg*>(AfxGetMainWnd());
    if (dialog && dialog->MainWnd().GetDataManager()) open = dialog->MainWnd().GetDataManager()->IsExchangeOpen();
  });
  return open;
}

bool OnPage(PalHarness& h, const char16_t* aid) {
  bool on = false;
  h.OnUi([&] { on = WStrCmp(g_szCurrentAid, aid) == 0; });
  return on;
}

// Runs until the page is on display and painted (the loop is idle only once its paints are done).
void UntilShown(PalHarness& h, const char16_t* aid) {
  while (ExchangeOpen(h) || !OnPage(h, aid)) h.RunUntilIdle();
}

struct ProgramTimes {
  double upToPresent;  // pen-up to the last present on the display
  double downToIdle;   // pen-down to the harness idle with the page shown
  double presents;     // screens presented from pen-down on
};

ProgramTimes ProgramOnce(PalHarness& h, const PalHeadlessBackend* display) {
  const uint64_t before = display->PresentCount();
  const auto down = Clock::now();
  h.PenDown(kHelpTile.x, kHelpTile.y);
  h.Advance(h.options().tapHoldMs);
  const auto up = Clock::now();
  h.PenUp(kHelpTile.x, kHelpTile.y);
  UntilShown(h, u"A_HE_002");
  const auto idle = Clock::now();
  return {Micros(display->LastPresentTime() - up), Micros(idle - down),
          static_cast<double>(display->PresentCount() - before)};
}

void GoHome(PalHarness& h) {
  h.Tap(kHomeButton.x, kHomeButton.y);
  UntilShown(h, u"A_IN_001");
}

// ---- the floor ----------------------------------------------------------------------------------

// A picture decoded to 0xAARRGGBB rows, as the library holds it.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Reads a library picture's pixels through a 32-bit section (before timing, on the UI thread):
// copied as a bitmap, or, for a picture with transparent parts, drawn as an image over black and
// over white, which gives its premultiplied colour and its alpha.
Picture DecodePicture(UINT id, bool transparent = false) {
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
  if (transparent) {
    const RECT all{0, 0, p.width, p.height};
    std::fill_n(px, count, 0xFFFFFFFFu);
    g_pImageLibrary->DrawImage(to, &all, id, u"GIF");
    const std::vector<uint32_t> overWhite(px, px + count);
    std::fill_n(px, count, 0xFF000000u);
    g_pImageLibrary->DrawImage(to, &all, id, u"GIF");
    p.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const uint32_t alpha = 255 - ((overWhite[i] >> 8 & 0xFF) - (px[i] >> 8 & 0xFF));
      p.pixels[i] = alpha << 24 | (px[i] & 0xFFFFFFu);
    }
  } else {
    BitBlt(to, 0, 0, p.width, p.height, from, 0, 0, SRCCOPY);
    p.pixels.assign(px, px + count);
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
    if (m_face != nullptr) FT_Done_Face(m_face);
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

  // The text face: the file the program's text engine uses, at the system font's 28-pixel cell.
  bool OpenFont() {
    const char* file = std::getenv("ZORV_FONT_FILE");
    if (file == nullptr || *file == 0) file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (FT_Init_FreeType(&m_library) != 0 || FT_New_Face(m_library, file, 0, &m_face) != 0) return false;
    double winA = m_face->ascender, winD = -m_face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      winA = os2->usWinAscent;
      winD = os2->usWinDescent;
    }
    const double units = std::max(1.0, winA + winD);
    const double ppem = kCell * static_cast<double>(m_face->units_per_EM) / units;
    m_ascent = static_cast<int>(std::lround(winA * kCell / units));
    return FT_Set_Char_Size(m_face, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64)), 72, 72) == 0;
  }

  // The page's text from the parsed document, drawn with the rest of the screen: the navigation
  // bar first, as the page window lies over it (by one row).
  void Draw(const std::u32string& text, uint32_t* screen) {
    uint32_t* bar = screen + static_cast<size_t>(m_bar.top) * kScreenWidth;
    Stretch(m_barPicture, bar, RECT{0, 0, 480, 96});
    for (int i = 0; i < 5; ++i) Over(m_buttons[i], bar, 20 + 92 * i, 13);
    uint32_t* page = screen + static_cast<size_t>(m_page.top) * kScreenWidth;
    const int pageHeight = m_page.bottom - m_page.top;
    // Background: copied, cut to the page.
    for (int y = 0; y < pageHeight && y < m_background.height; ++y)
      std::memcpy(page + static_cast<size_t>(y) * kScreenWidth,
                  m_background.pixels.data() + static_cast<size_t>(y) * m_background.width,
                  sizeof(uint32_t) * static_cast<size_t>(std::min(kScreenWidth, m_background.width)));
    // Title: copied, centred in its band.
    Copy(m_title, page, 14 + (452 - m_title.width) / 2, 15 + (71 - m_title.height) / 2);
    // Panel: stretched, nearest neighbour.
    Stretch(m_panel, page, RECT{14, 96, 467, 643});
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

  static void Copy(const Picture& p, uint32_t* to, int x, int y) {
    for (int r = 0; r < p.height; ++r)
      std::memcpy(to + static_cast<size_t>(y + r) * kScreenWidth + x, p.pixels.data() + static_cast<size_t>(r) * p.width,
                  sizeof(uint32_t) * static_cast<size_t>(p.width));
  }

  static void Stretch(const Picture& p, uint32_t* to, const RECT& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<int> sx(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) sx[static_cast<size_t>(x)] = static_cast<int>((2LL * x + 1) * p.width / (2LL * w));
    for (int y = 0; y < h; ++y) {
      const uint32_t* src = p.pixels.data() + static_cast<size_t>((2LL * y + 1) * p.height / (2LL * h)) * p.width;
      uint32_t* dst = to + static_cast<size_t>(r.top + y) * kScreenWidth + r.left;
      for (int x = 0; x < w; ++x) dst[x] = src[sx[static_cast<size_t>(x)]];
    }
  }

  // A picture with premultiplied colour laid over the buffer.
  static void Over(const Picture& p, uint32_t* to, int x, int y) {
    for (int r = 0; r < p.height; ++r) {
      const uint32_t* src = p.pixels.data() + static_cast<size_t>(r) * p.width;
      uint32_t* dst = to + static_cast<size_t>(y + r) * kScreenWidth + x;
      for (int c = 0; c < p.width; ++c) {
        const uint32_t s = src[c], a = s >> 24, ia = 255 - a, d = dst[c];
        if (a == 255) {
          dst[c] = s;
        } else if (a != 0) {
          auto div255 = [](uint32_t v) { return (v + 1 + (v >> 8)) >> 8; };
          const uint32_t cr = std::min(255u, (s >> 16 & 0xFF) + div255((d >> 16 & 0xFF) * ia));
          const uint32_t cg = std::min(255u, (s >> 8 & 0xFF) + div255((d >> 8 & 0xFF) * ia));
          const uint32_t cb = std::min(255u, (s & 0xFF) + div255((d & 0xFF) * ia));
          dst[c] = 0xFF000000u | cr << 16 | cg << 8 | cb;
        }
      }
    }
  }

  const Glyph& GlyphOf(char32_t cp) {
    if (cp >= m_glyphs.size()) cp = 0xFFFD;
    Glyph& g = m_glyphs[cp];
    if (g.loaded) return g;
    g.loaded = true;
    const FT_UInt index = FT_Get_Char_Index(m_face, cp);
    if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return g;
    FT_GlyphSlot slot = m_face->glyph;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    for (int y = 0; y < g.rows; ++y)
      std::memcpy(g.coverage.data() + static_cast<size_t>(y) * g.width, bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch,
                  static_cast<size_t>(g.width));
    return g;
  }

  int Width(const std::u32string& text, size_t from, size_t to) {
    int w = 0;
    for (size_t i = from; i < to; ++i) w += GlyphOf(text[i]).advance;
    return w;
  }

  // Breaks each paragraph at blanks so that no line is wider than the view's text width, and
  // draws the lines one cell apart in white, cut to the view.
  void DrawText(const std::u32string& text, uint32_t* page, const RECT& view) {
    int y = view.top + kTextTop;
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
        DrawLine(text, lineStart, lineEnd, view.left + kTextX, y, page, view);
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
  FT_Face m_face = nullptr;
  int m_ascent = 0;
  int m_lines = 0;
  std::vector<Glyph> m_glyphs = std::vector<Glyph>(0x10000);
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

struct Floor {
  uint16_t port;
  std::string request;
  PlainHelpScreen* screen;
  std::vector<uint32_t> frame = std::vector<uint32_t>(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0xFF000000u);
  std::vector<uint32_t> display = std::vector<uint32_t>(frame.size(), 0xFF000000u);
};

double FloorOnce(Floor& f) {
  const auto start = Clock::now();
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

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 100000) : kPairs;
  const fs::path root = MakeDevice();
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
  long differing = 0, differingRows = 0;
  int lines = 0;
  {
    PalHarness h;
    if (!h.Start([] { AfxWinMain(0, nullptr); })) return 1;
    UntilShown(h, u"A_IN_001");
    const PalHeadlessBackend* display = nullptr;
    h.OnUi([&] { display = static_cast<const PalHeadlessBackend*>(PalCurrentBackend()); });

    // The floor's layout is the program's: the windows of the help screen, read once.
    ProgramOnce(h, display);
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
    if (!plain.OpenFont()) return 1;
    Floor f{server.port(),
            std::string("GET /info/DeliveryAction.do?") + kHelpQuery + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                std::to_string(server.port()) + "\r\nConnection: Close\r\nContent-Length: 0\r\n\r\n",
            &plain};
    GoHome(h);

    for (int i = 0; i < kWarmUp + pairs; ++i) {
      ProgramTimes p{};
      double fl = 0;
      if (i % 2 == 0) {
        p = ProgramOnce(h, display);
        fl = FloorOnce(f);
      } else {
        fl = FloorOnce(f);
        p = ProgramOnce(h, display);
      }
      if (i == 0) {
        // The program's screen is on display now: the floor's should be the same.
        const uint32_t* shown = h.Screen();
        for (int y = 0; y < kScreenHeight; ++y) {
          long inRow = 0;
          for (int x = 0; x < kScreenWidth; ++x) {
            const size_t k = static_cast<size_t>(y) * kScreenWidth + x;
            inRow += (shown[k] | 0xFF000000u) != (f.display[k] | 0xFF000000u);
          }
          differing += inRow;
          differingRows += inRow > 0;
        }
        lines = plain.lines();
      }
      GoHome(h);
      if (i < kWarmUp) continue;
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

  std::printf("floor screen: %d lines of text; differs from the program's in %ld pixels over %ld rows\n", lines,
              differing, differingRows);
  std::printf("program, pen-up to last present: median %.0f us over %d pairs\n", Median(program), pairs);
  std::printf("program, pen-down to idle: median %.0f us, %.0f screens presented\n", Median(programIdle),
              Median(presents));
  std::printf("floor (blocking fetch, libxml2 parse, plain drawing, one copy): median %.0f us\n", Median(floor));
  std::printf("pen-down-to-idle ratio %.2f\n", Median(downRatios));
  std::printf("tap-to-paint ratio %.2f\n", Median(upRatios));
  return 0;
}
