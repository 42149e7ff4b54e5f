// What every screen shares. A screen derives from CFramedScreen, which holds the screen's
// CScreenFrame, its list and its combo box, and owns the window's creation, painting, the combo
// box's choice and teardown; the screen writes only its own parts and lists only its own messages
// (docs/adding-a-screen.md). The frame owns the pieces every page has: the back buffer, the title
// band, the heading in the sub-title band (or its ticker when it is too wide), the detail view of
// an article page.
//
// The shape of a screen (CZorvTesra_ScheduleEventListDlg is a short one to copy):
//
//   class CZorvTesra_XxxDlg : public CFramedScreen {
//    public:
//     CZorvTesra_XxxDlg() : CFramedScreen({u"CZorvTesra_XxxDlg", u"ZorvTesra_XxxDlg"}) {}
//    protected:
//     void CreateParts() override;       // copy the record, make the controls, DrawScreen
//     afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
//     DECLARE_MESSAGE_MAP()               // its own messages only
//   };
//
// The screen draws everything that does not move into the frame's back buffer once, while it is
// created; painting is one copy.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CBackBuffer.h"
#include "CCMComboBox.h"
#include "CCMDetailCtrl.h"
#include "CCMListCtrl.h"
#include "CWEFlowText.h"
#include "ControlKit.h"
#include "PageColors.h"
#include "PageItems.h"
#include "pal/afxwin.h"

// A full-screen window: the menu bar and the input-panel windows hidden; with windowState the
// window state is set as well (most screens).
void TakeFullScreen(CWnd& window, bool windowState = true);

class CScreenFrame : public PageColors {
 public:
  // ---- the frame's pictures, rectangles and colours ---------------------------------------------
  static constexpr UINT kBackgroundPicture = 23221;  // 480 x 748
  static constexpr UINT kSubTitleBandPicture = 23225;
  // The band's middle without its rounded ends, behind a ticker that starts further in.
  static constexpr UINT kTickerBandPicture = 23226;
  static constexpr UINT kPanelPicture = 23070;
  // The section's header picture is centred between y 15 and the title band's bottom: 75 on most
  // pages, 86 on the article, host-city, participant and weather pages.
  static constexpr int kTitleBandBottom = 75;
  static constexpr int kTallTitleBandBottom = 86;
  static constexpr RECT kSubTitleBand{14, 96, 466, 156};
  // The body panel under the sub-title band, and the detail view inset in it.
  static constexpr RECT kBodyPanel{14, 156, 467, 643};
  static constexpr RECT kDetailView{34, 172, 447, 627};
  static constexpr int kListWidth = 453;  // the width of a screen's list

  // The screen the frame serves, its class name (for its teardown line) and its window name.
  CScreenFrame(CWnd& screen, LPCWSTR className, LPCWSTR windowName)
      : m_screen(screen), m_className(className), m_windowName(windowName) {}
  CScreenFrame(const CScreenFrame&) = delete;
  CScreenFrame& operator=(const CScreenFrame&) = delete;

  // Creates the screen window in the controls' window class under its window name.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style);

  // The screen full-screen (see the free function of that name).
  void TakeFullScreen(bool windowState = true) { ::TakeFullScreen(m_screen, windowState); }
  // WM_ACTIVATE of the screens that keep the display in portrait.
  void KeepPortrait(UINT state, CWnd* other);

  // ---- the back buffer -------------------------------------------------------------------------
  // The back buffer at the screen's client size, made when there is none; null when it cannot be.
  HDC BeginDraw();
  // The start of every page's drawing: the back buffer, the background picture and the section's
  // header picture in the title band. Null, with nothing drawn, when there is no back buffer.
  HDC BeginPage(UINT headerPicture, int titleBandBottom = kTitleBandBottom);
  CBackBuffer& Back() { return m_back; }
  // The background picture (23221, the main menu's 23220) over the whole client area.
  void DrawBackground(UINT picture = kBackgroundPicture);
  // The section's header picture centred in the title band, (14, 15)-(466, bottom).
  void DrawTitleBand(UINT headerPicture, int bottom = kTitleBandBottom);
  // The sub-title band's picture alone (23225 unless given), scaled into the band.
  void DrawSubTitleBand(UINT picture = kSubTitleBandPicture);
  // The body panel (23070 unless given) scaled into the rectangle.
  void DrawPanel(const RECT& rect = kBodyPanel, UINT picture = kPanelPicture);
  // A library picture at its own size with its top-left corner at (x, y).
  void DrawPicture(UINT picture, int x, int y);
  // A library picture scaled into the rectangle; nothing for a missing one.
  void DrawPicture(UINT picture, const RECT& rect);
  // The rectangle filled with one colour.
  void Fill(const RECT& rect, COLORREF color);
  // A text in the rectangle, transparent, in the font (null: the one the buffer holds) and colour,
  // laid out by the DrawText format.
  void DrawTextIn(const RECT& rect, LPCWSTR text, HFONT font, COLORREF color,
                  UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The paint of every screen: the back buffer, copied whole.
  void Paint();
  // The pages' own font, "Tahoma" 28 of normal weight: made on first use, freed in Teardown.
  HFONT Font();

  // ---- the heading in the sub-title band ---------------------------------------------------------
  // A heading fits its band when it is at most this wide; a wider one runs as a ticker.
  static constexpr int kBandTextLimit = 412;
  static constexpr RECT kTickerRect{34, 96, 446, 156};
  // How a page shows its heading; a page says only where it differs.
  struct Heading {
    enum class Lead { kAsGiven, kTwoBlanks, kNoBlanks };  // how the ticker's text starts
    COLORREF color = kWhite;
    RECT textRect = kSubTitleBand;  // a heading that fits, drawn in the format
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    int limit = kBandTextLimit;
    RECT tickerRect = kTickerRect;
    UINT tickerBackground = kSubTitleBandPicture;
    Lead lead = Lead::kAsGiven;
  };
  // The one decision of every page with a heading: a heading that fits is drawn in the pages' font
  // into the back buffer; a wider one runs as a white "Tahoma" 28 ticker over the band, started
  // once. Nothing for an empty heading. The band itself is the page's to draw.
  void ShowHeading(LPCWSTR text, const Heading& heading);
  void ShowHeading(LPCWSTR text);  // as most pages show it
  // TRUE when the heading is no wider than the limit in the pages' font.
  bool HeadingFits(LPCWSTR text, int limit = kBandTextLimit);
  // The ticker, when one runs (its window exists only then).
  CWEFlowText& Ticker() { return m_ticker; }

  // ---- the detail view of an article page ---------------------------------------------------------
  // Texts and pictures in one scrolling column, 413 pixels wide: items are added first, then
  // CreateDetail makes its window. The frame destroys it in Teardown.
  static constexpr int kDetailContentWidth = 413;
  static constexpr int kDetailTextX = 14;
  // A text block of the column, also an empty one.
  void AddDetailText(LPCWSTR text);
  // The picture a page names (a server file name; nothing for an empty name). One that is refused
  // or missing is left out, or with keepGap keeps the gap before it.
  void AddDetailPicture(LPCWSTR name, bool keepGap = false);
  // The column's window in the rectangle.
  void CreateDetail(const RECT& rect = kDetailView);

  // ---- the combo box at the top of a page -------------------------------------------------------
  static constexpr UINT kComboId = 1000;
  static constexpr RECT kComboRect{14, 96, 466, 156};
  // Makes the combo box with the program's pictures, hidden until FillCombo gives it entries.
  BOOL CreateCombo(CCMComboBox& combo, const RECT& rect = kComboRect, UINT id = kComboId);
  // Copies the set's items to records (entry k is records[k]), adds an entry per item, selects the
  // set's choice and shows the combo box; an empty set leaves it hidden.
  static void FillCombo(CCMComboBox& combo, const ComboSet& set, std::vector<LinkItem>* records);
  // The same over several sets (ItemSet* ComboSet), set after set: entries are numbered on through
  // all of them, so entry k is records[k]; the last set's choice is selected.
  static void FillComboSets(CCMComboBox& combo, const CPtrList& sets, std::vector<LinkItem>* records);
  // What a choice keeps besides asking for its page.
  enum class ComboMemory {
    kNone,
    // On the main medal pages (A_ME_001, A_ME_004, A_ME_010 on display) the chosen query becomes
    // the medal view the main menu opens next time.
    kMedalView,
  };
  // WM_ZT_COMBOSELECT: for this combo box (control id), the chosen entry's query is remembered as
  // memory says, requested, and the entry selected again; 0. From another control: -1.
  LRESULT OnComboChoice(CCMComboBox& combo, const std::vector<LinkItem>& records, LPARAM control,
                        UINT id = kComboId, ComboMemory memory = ComboMemory::kNone);

  // ---- the bands under the title -------------------------------------------------------------------
  // Under the title band a page may have the sub-title band, then a row for its combo box: 70
  // pixels, the 60-pixel box at the row's top or at its bottom. What the page lists starts under
  // both.
  enum class ComboRow { kNone, kBoxAtTop, kBoxAtBottom };
  struct Bands {
    RECT subTitle;  // the sub-title band; empty without one
    RECT combo;     // the combo box; empty without its row
    int listTop;    // where the list (or the grid, the pane) starts
  };
  static constexpr int kBandsTop = 96, kComboRowHeight = 70, kComboHeight = 60;
  static constexpr Bands LayOutBands(bool subTitle, ComboRow combo) {
    Bands bands{};
    int top = kBandsTop;
    if (subTitle) {
      bands.subTitle = kSubTitleBand;
      top = kSubTitleBand.bottom;
    }
    if (combo == ComboRow::kNone) {
      bands.listTop = top;
      return bands;
    }
    const int boxTop = combo == ComboRow::kBoxAtTop ? top : top + kComboRowHeight - kComboHeight;
    bands.combo = RECT{kComboRect.left, boxTop, kComboRect.right, boxTop + kComboHeight};
    bands.listTop = top + kComboRowHeight;
    return bands;
  }

  // A grid page: the combo box stands in the sub-title band when the page offers choices, else the
  // page's sub-title, else nothing and the grid below takes the band as well.
  enum class BandMode { kNeither = 0, kSubTitle = 1, kCombo = 2 };
  static BandMode BandModeOf(const ComboSet& combo, LPCWSTR subTitle) {
    if (combo.items.GetCount() > 0) return BandMode::kCombo;
    return subTitle != nullptr && subTitle[0] != 0 ? BandMode::kSubTitle : BandMode::kNeither;
  }
  // Where the grid of a page starts under the band.
  static int GridTop(BandMode mode) { return LayOutBands(mode != BandMode::kNeither, ComboRow::kNone).listTop; }

  // ---- the list of a page ------------------------------------------------------------------------
  // A list control 453 pixels wide at (14, top), as tall as its rows (asked with top as the extra
  // height, or with extra when given) but ending at most at maxBottom; addRows adds its rows. Null
  // when the list could not be made.
  std::unique_ptr<CCMListCtrl> CreateList(int top, int rowHeight, int maxBottom,
                                          const std::function<void(CCMListCtrl&)>& addRows, int extra = -1);
  // The host-city and venue lists: a bullet and a text per row, 72 pixels high, at (14, top), as
  // tall as its rows. Null when the list could not be made.
  std::unique_ptr<CCMListCtrl> CreateBulletList(int top, const std::vector<const WCHAR*>& texts);
  // The text's width in the font, measured on the screen window's DC.
  int TextWidth(HFONT font, LPCWSTR text) { return WindowTextWidth(m_screen, font, text); }

  // ---- rows of a time and a text ------------------------------------------------------------------
  // An item text "time|text" split at its first '|': the part before is the time, the part after
  // the text; a text without '|' is all text. Both start empty and are cut to their fields.
  static void SplitTimeText(LPCWSTR itemText, WCHAR* time, size_t timeChars, WCHAR* text, size_t textChars);
  template <size_t T, size_t N>
  static void SplitTimeText(LPCWSTR itemText, WCHAR (&time)[T], WCHAR (&text)[N]) {
    SplitTimeText(itemText, time, T, text, N);
  }
  // The cells of such a row: the time at x 10, the separator picture 7 pixels past the time's width
  // (measured on the screen window's DC) and the text, wrapped over two lines, 7 pixels past that.
  // In a row where a second text is placed after the width of a first (a name and its detail, a
  // time and its event), the width the first may take: its own, but cut (with an ellipsis, as a
  // text cell is) where the second, starting `followOffset` after the first's start plus that
  // width, would keep less than two fifths of the row; never past the row's end.
  static int LeadWidth(int measured, int leadX, int followOffset);
  struct TimedCells {
    int time, separator, text;  // cell indices
  };
  void AddTimedRow(CCMListCtrl& list, const TimedCells& cells, LPCWSTR time, LPCWSTR text);

  // ---- requests -----------------------------------------------------------------------------------
  // Posts WM_ZT_REQUEST with the query to the screen's parent, the main window. The query must
  // outlive the message: a screen's own copy of a page item, or a constant. Nothing for null.
  void PostRequest(LPCWSTR query);
  // The same, sent: the main window has taken its copy of the query when this returns.
  void SendRequest(LPCWSTR query);

  // ---- teardown -----------------------------------------------------------------------------------
  // Stops the ticker, destroys the detail view, frees the back buffer and writes the screen's
  // teardown line.
  void Teardown();

 private:
  // The ticker over the band with the heading's text, led as the heading says.
  void StartTicker(LPCWSTR text, const Heading& heading);
  // The column, made empty and laid out when there is none.
  CCMDetailCtrl& Detail();

  CWnd& m_screen;
  LPCWSTR m_className;
  LPCWSTR m_windowName;
  CBackBuffer m_back;
  CFont m_font;
  CWEFlowText m_ticker;
  std::unique_ptr<CCMDetailCtrl> m_detail;
};

// The base of every page's screen: a window that holds its frame, the page's list and combo box,
// and owns creation, painting, the combo box's choice and teardown. Creation takes the display as
// the setup says, then the screen makes its own parts; painting copies the back buffer; teardown
// runs the window's default teardown, destroys the page's list, lets the screen free its own
// parts, then frees the frame's and writes the teardown line. (The default teardown of WM_DESTROY
// does nothing a screen can see, and its child windows go only after the handler returns, so one
// order serves every screen.)
class CFramedScreen : public CWnd, public PageColors {
  DECLARE_DYNAMIC(CFramedScreen)

 public:
  // How a screen takes the display as it is created.
  enum class Display {
    kFullScreen,           // the menu bar and the input panel hidden, the window state set
    kFullScreenKeepState,  // the same without the window state (the main menu)
    kAsItIs,               // left as they are (help, a country's page, an article, a medal result;
                           // the summary's pane takes the display itself)
  };
  struct Setup {
    LPCWSTR className;  // for the teardown line
    LPCWSTR windowName;
    Display display = Display::kFullScreen;
    CScreenFrame::ComboMemory comboMemory = CScreenFrame::ComboMemory::kNone;  // what a choice keeps
  };

  explicit CFramedScreen(const Setup& setup)
      : m_frame(*this, setup.className, setup.windowName),
        m_display(setup.display),
        m_comboMemory(setup.comboMemory) {}

  // Creates the screen window in the controls' window class under its window name.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);

 protected:
  // The screen's own creation, once its window exists and has taken the display: copy what it
  // shows out of the page record, make its controls, draw the back buffer.
  virtual void CreateParts() = 0;
  // Frees what the screen made besides the list and the frame's parts (fonts, windows of its own);
  // its copies of the records go with the object.
  virtual void DestroyParts() {}

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint() { m_frame.Paint(); }
  afx_msg void OnDestroy();
  // WM_ZT_COMBOSELECT from the page's combo box: its chosen entry's page is asked for (see
  // CScreenFrame::OnComboChoice); 0. From another control, or without a combo box: -1.
  afx_msg LRESULT OnComboSelect(WPARAM item, LPARAM control);
  DECLARE_MESSAGE_MAP()

  CScreenFrame m_frame;
  std::unique_ptr<CCMListCtrl> m_pList;  // the page's list, when it has one
  CCMComboBox m_combo;                   // the page's combo box, when it has one (m_frame.CreateCombo)
  std::vector<LinkItem> m_comboRecords;  // entry k asks for m_comboRecords[k] (m_frame.FillCombo)

 private:
  const Display m_display;
  const CScreenFrame::ComboMemory m_comboMemory;
};

// The screens copy what they show out of the page records while they are created, so that the
// data manager may empty the records while the screen lives on.
template <class T>
std::vector<T> CopyItems(const CPtrList& items) {
  std::vector<T> copies;
  copies.reserve(static_cast<size_t>(items.GetCount()));
  for (POSITION pos = items.GetHeadPosition(); pos != nullptr;) {
    if (const T* item = static_cast<const T*>(items.GetNext(pos))) copies.push_back(*item);
  }
  return copies;
}

// The items of several sets (ItemSet* in a list), set after set.
template <class T>
std::vector<T> CopySetItems(const CPtrList& sets) {
  std::vector<T> copies;
  for (POSITION pos = sets.GetHeadPosition(); pos != nullptr;) {
    if (const auto* set = static_cast<const ItemSet*>(sets.GetNext(pos))) {
      std::vector<T> items = CopyItems<T>(set->items);
      copies.insert(copies.end(), items.begin(), items.end());
    }
  }
  return copies;
}

// The record a tap or a choice at position n asks for: past the end the last one; none for an
// empty list or a negative position.
template <class T>
const T* RecordAt(const std::vector<T>& records, long long n) {
  if (records.empty() || n < 0) return nullptr;
  return n >= static_cast<long long>(records.size()) ? &records.back() : &records[static_cast<size_t>(n)];
}
