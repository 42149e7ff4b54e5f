/*
 * Holds the machinery the framed screens share. CFramedScreen is the window shell: on create it
 * takes the full screen and lets the subclass build its parts, it routes its one combo box's
 * choice, and on destroy it tears everything down, while CScreenFrame does the work. Drawing goes
 * into an off-screen buffer made on first use: BeginPage paints the background and the title band,
 * the helpers add pictures and text, and Paint copies the buffer to the window. Lists, combo
 * boxes, the scrolling heading and the detail view are built as children of the screen window, and
 * a chosen row or entry becomes a request posted to the parent.
 */
#include "ScreenFrame.h"

#include <algorithm>
#include <string>

#include "CCMRegKey.h"
#include "ControlKit.h"
#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "ProcessState.h"
#include "Rotation.h"
#include "ServerPicture.h"
#include "ZorvMessages.h"
#include "pal/wstr.h"
#include "pal/shellops.h"
#include "pal/trace.h"

namespace {

constexpr UINT kRowSeparator = 23208;
constexpr int kRowTimeX = 10;
constexpr int kRowGap = 7;
constexpr UINT kTickerId = 10000;
constexpr int kTickerSpeed = 5;

constexpr UINT kComboBackground = 23203;
constexpr UINT kComboOpener = 23207, kComboOpenerPressed = 23206;
constexpr UINT kComboRow = 23204, kComboRowSelected = 23205;
constexpr int kBulletRowHeight = 72;
constexpr UINT kBulletPicture = 23005;  // 8 x 8
constexpr int kBulletX = 34, kBulletTextX = 50;

const WCHAR* const kInputPanelClasses[] = {u"SipWndClass", u"MS_SIPBUTTON", u"XT9UI_IME"};

// The pages whose medal view choice the main menu remembers.
const WCHAR* const kMedalViewPages[] = {u"A_ME_001", u"A_ME_004", u"A_ME_010"};

// The current page id is compared exactly, case included; only these pages let a medal combo
// choice be remembered.
bool OnMedalViewPage() {
  for (const WCHAR* aid : kMedalViewPages) {
    if (WStrCmp(g_szCurrentAid, aid) == 0) return true;
  }
  return false;
}

}  // namespace

void TakeFullScreen(CWnd& window, bool windowState) {
  // Hides the menu bar and any input panel window found by its class before asking for full
  // screen; windows that are not found are skipped.
  if (HWND menuBar = Shell_FindMenuBar(window.m_hWnd)) ::ShowWindow(menuBar, SW_HIDE);
  for (const WCHAR* cls : kInputPanelClasses) {
    if (HWND panel = FindWindow(cls, nullptr)) ::ShowWindow(panel, SW_HIDE);
  }
  Shell_FullScreen(window.m_hWnd, SHELL_FS_HIDESIPBUTTON);
  if (windowState) Shell_WindowState(window.m_hWnd, 4);
}

IMPLEMENT_DYNAMIC(CFramedScreen, CWnd)

BEGIN_MESSAGE_MAP(CFramedScreen, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_MESSAGE(WM_ZT_COMBOSELECT, &CFramedScreen::OnComboSelect)
END_MESSAGE_MAP()

BOOL CFramedScreen::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  return m_frame.Create(rect, parent, id, style);
}

int CFramedScreen::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The display state is set before CreateParts builds the children; kAsItIs leaves it untouched.
  if (m_display != Display::kAsItIs) m_frame.TakeFullScreen(m_display == Display::kFullScreen);
  CreateParts();
  return 0;
}

LRESULT CFramedScreen::OnComboSelect(WPARAM, LPARAM control) {
  // Returns -1 when this screen has no combo box of its own to answer for.
  if (m_combo.GetSafeHwnd() == nullptr) return -1;
  return m_frame.OnComboChoice(m_combo, m_comboRecords, control, static_cast<UINT>(m_combo.GetDlgCtrlID()),
                               m_comboMemory);
}

void CFramedScreen::OnDestroy() {
  CWnd::OnDestroy();
  // The list goes first, then the subclass's parts, then the frame's own children and buffer.
  if (m_pList) m_pList->DestroyWindow();
  m_pList.reset();
  DestroyParts();
  m_frame.Teardown();
}

BOOL CScreenFrame::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  return m_screen.Create(ControlWindowClass(), m_windowName, style, rect, parent, id);
}

void CScreenFrame::KeepPortrait(UINT state, CWnd* other) {
  KeepPortraitOnActivate(m_screen.m_hWnd, state, other != nullptr);
}

HDC CScreenFrame::BeginDraw() {
  // The back buffer is sized to the client area once, on the first draw; later calls reuse it.
  if (!m_back.IsReady()) m_back.CreateForClient(m_screen.m_hWnd);
  if (HDC dc = m_back.GetDC()) {
    SetBkMode(dc, TRANSPARENT);
    return dc;
  }
  return nullptr;
}

HDC CScreenFrame::BeginPage(UINT headerPicture, int titleBandBottom) {
  HDC dc = BeginDraw();
  if (dc == nullptr) return nullptr;
  // The background is drawn before the title band, because each draw covers what lies under it.
  DrawBackground();
  DrawTitleBand(headerPicture, titleBandBottom);
  return dc;
}

void CScreenFrame::DrawBackground(UINT picture) {
  if (HBITMAP background = LibraryBitmap(picture)) {
    DrawBitmap(m_back.GetDC(), 0, 0, m_back.Width(), m_back.Height(), background);
    DeleteObject(background);
  }
}

void CScreenFrame::DrawTitleBand(UINT headerPicture, int bottom) {
  // The header picture is centred in the band from x 14 to 466, between y 15 and the given bottom.
  DrawGifCentered(m_back.GetDC(), 14, 15, 466, bottom, headerPicture);
}

void CScreenFrame::DrawSubTitleBand(UINT picture) { DrawPicture(picture, kSubTitleBand); }

void CScreenFrame::DrawPanel(const RECT& rect, UINT picture) { DrawPicture(picture, rect); }

void CScreenFrame::DrawPicture(UINT picture, int x, int y) {
  if (HDC dc = m_back.GetDC()) DrawImageById(dc, x, y, 0, 0, picture);
}

void CScreenFrame::DrawPicture(UINT picture, const RECT& rect) {
  if (HBITMAP bitmap = LibraryBitmap(picture)) {
    StretchBitmap(m_back.GetDC(), rect.left, rect.top, rect.right, rect.bottom, bitmap);
    DeleteObject(bitmap);
  }
}

void CScreenFrame::Fill(const RECT& rect, COLORREF color) {
  if (HDC dc = m_back.GetDC()) FillSolid(dc, rect, color);
}

void CScreenFrame::DrawTextIn(const RECT& rect, LPCWSTR text, HFONT font, COLORREF color, UINT format) {
  HDC dc = m_back.GetDC();
  if (dc == nullptr || text == nullptr) return;
  // A null font keeps whatever font the buffer already holds, and nothing is restored afterwards.
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT box = rect;
  if (format & DT_WORDBREAK)
    DrawText(dc, text, -1, &box, format | DT_END_ELLIPSIS);  // lines below the box end in "..."
  else
    DrawLineWithin(dc, text, box, format);
  if (old != nullptr) SelectObject(dc, old);
}

void CScreenFrame::Paint() {
  CPaintDC dc(&m_screen);
  m_back.PaintTo(dc);
}

HFONT CScreenFrame::Font() {
  // The font is made on first use, 28 high, and kept until Teardown deletes it.
  if (m_font.GetSafeHandle() == nullptr) CreateTahomaFont(m_font, 28, FW_NORMAL);
  return m_font;
}

bool CScreenFrame::HeadingFits(LPCWSTR text, int limit) { return TextWidth(Font(), text) <= limit; }

void CScreenFrame::ShowHeading(LPCWSTR text, const Heading& heading) {
  if (text == nullptr || text[0] == 0) return;
  if (HeadingFits(text, heading.limit)) {
    DrawTextIn(heading.textRect, text, Font(), heading.color, heading.format);
    return;
  }
  // A heading too wide for its limit is not drawn as static text. It starts the ticker once, and a
  // later call while the ticker exists does nothing.
  if (m_ticker.GetSafeHwnd() == nullptr) StartTicker(text, heading);
}

void CScreenFrame::StartTicker(LPCWSTR text, const Heading& heading) {
  std::u16string running(text);
  // kTwoBlanks puts two spaces before the text and kNoBlanks strips the leading ones, so "  Ski"
  // runs as "Ski".
  if (heading.lead == Heading::Lead::kTwoBlanks) running.insert(0, u"  ");
  if (heading.lead == Heading::Lead::kNoBlanks) {
    const size_t first = running.find_first_not_of(u' ');
    if (first != std::u16string::npos) running.erase(0, first);  // one of blanks alone stays whole
  }
  // If the ticker window cannot be made, nothing is shown. Otherwise style, text and background
  // are set before its thread starts, and the speed is set before Resume.
  if (!m_ticker.Create(heading.tickerRect, &m_screen, kTickerId, WS_CHILD | WS_VISIBLE)) return;
  const FlowTextStyle style{u"Tahoma", u"Tahoma", 28, 28, FW_NORMAL, FW_NORMAL, kWhite, kWhite, 0};
  m_ticker.SetStyle(style);
  m_ticker.SetText(running.c_str());
  m_ticker.SetBackgroundId(heading.tickerBackground);
  m_ticker.StartThread();
  m_ticker.SetSpeed(kTickerSpeed);
  m_ticker.Resume();
}

void CScreenFrame::ShowHeading(LPCWSTR text) { ShowHeading(text, Heading()); }

CCMDetailCtrl& CScreenFrame::Detail() {
  // The detail control is made on first use with its layout reset and its content width set, so
  // items can be added before CreateDetail makes its window.
  if (!m_detail) {
    m_detail = std::make_unique<CCMDetailCtrl>();
    m_detail->ResetLayout();
    m_detail->SetContentWidth(kDetailContentWidth);
  }
  return *m_detail;
}

void CScreenFrame::AddDetailText(LPCWSTR text) { Detail().AddTextItem(DetailItem::kText, kDetailTextX, text); }

void CScreenFrame::AddDetailPicture(LPCWSTR name, bool keepGap) {
  if (name == nullptr || name[0] == 0) return;
  WCHAR path[kPicturePathChars];
  // A refused or missing picture leaves an empty path: the column keeps only its gap.
  if (ServerPicturePath(name, path) || keepGap) Detail().AddImageItem(DetailItem::kPicture, 0, 0, path);
}

void CScreenFrame::CreateDetail(const RECT& rect) { Detail().Create(rect, &m_screen, 0); }

BOOL CScreenFrame::CreateCombo(CCMComboBox& combo, const RECT& rect, UINT id) {
  if (!combo.Create(rect, &m_screen, id, WS_CHILD | WS_VISIBLE)) return FALSE;
  // The combo box stays hidden until a fill gives it entries, so an empty set leaves it invisible.
  combo.ShowWindow(SW_HIDE);
  combo.SetBackground(LibraryBitmap(kComboBackground));
  combo.SetButtonImages(LibraryBitmap(kComboOpener), LibraryBitmap(kComboOpenerPressed));
  combo.SetListImages(LibraryBitmap(kComboRow), LibraryBitmap(kComboRowSelected));
  return TRUE;
}

void CScreenFrame::FillCombo(CCMComboBox& combo, const ComboSet& set, std::vector<LinkItem>* records) {
  combo.RemoveAllItems();
  *records = CopyItems<LinkItem>(set.items);
  if (records->empty()) return;
  // Each entry's id is its index in records, which OnComboChoice reads back through GetCurSel.
  for (size_t i = 0; i < records->size(); ++i) combo.AddItem(static_cast<int32_t>(i), (*records)[i].text);
  combo.SetCurSel(set.selected);
  combo.ShowWindow(SW_SHOW);
}

void CScreenFrame::FillComboSets(CCMComboBox& combo, const CPtrList& sets, std::vector<LinkItem>* records) {
  combo.RemoveAllItems();
  *records = CopySetItems<LinkItem>(sets);
  if (records->empty()) return;
  for (size_t i = 0; i < records->size(); ++i) combo.AddItem(static_cast<int32_t>(i), (*records)[i].text);
  if (const auto* last = static_cast<const ComboSet*>(sets.GetTail())) {
    // The selection comes from the last set, offset by the entries of the sets before it: sets of
    // 3 and 4 entries, with the last one's selection at 2, give 7 records, a start of 3 and a
    // selection of 5.
    const int32_t lastStart = static_cast<int32_t>(records->size()) - static_cast<int32_t>(last->items.GetCount());
    combo.SetCurSel(lastStart + last->selected);
  }
  combo.ShowWindow(SW_SHOW);
}

LRESULT CScreenFrame::OnComboChoice(CCMComboBox& combo, const std::vector<LinkItem>& records, LPARAM control,
                                    UINT id, ComboMemory memory) {
  // A message from another control id is not for this combo box: it returns -1 and changes
  // nothing.
  if (control != static_cast<LPARAM>(id)) return -1;
  const int32_t chosen = combo.GetCurSel();
  // When RecordAt gives no record, nothing is posted and 0 is still returned.
  if (const LinkItem* record = RecordAt(records, chosen)) {
    combo.SetCurSel(chosen);
    // A failed write is not reported: the page is asked for all the same.
    if (memory == ComboMemory::kMedalView && OnMedalViewPage()) SetMedalURL(record->param);
    PostRequest(record->param);
  }
  return 0;
}

std::unique_ptr<CCMListCtrl> CScreenFrame::CreateList(int top, int rowHeight, int maxBottom,
                                                      const std::function<void(CCMListCtrl&)>& addRows, int extra) {
  auto list = std::make_unique<CCMListCtrl>();
  list->Init();
  list->SetRowHeight(rowHeight);
  list->SetWidth(kListWidth);
  // Rows are added before the height is measured, so the window fits its content, capped at
  // maxBottom; a negative extra measures from top.
  addRows(*list);
  const int bottom = std::min(list->GetListHeight(extra < 0 ? top : extra), maxBottom);
  // If Create fails, null is returned and the list built so far is released with its unique_ptr.
  if (!list->Create(RECT{14, top, 14 + kListWidth, bottom}, &m_screen, 0, WS_CHILD | WS_VISIBLE)) return nullptr;
  return list;
}

void CScreenFrame::SplitTimeText(LPCWSTR itemText, WCHAR* time, size_t timeChars, WCHAR* text, size_t textChars) {
  if (timeChars > 0) time[0] = 0;
  if (textChars > 0) text[0] = 0;
  if (itemText == nullptr || itemText[0] == 0) return;
  // An item splits into at most two parts: "10:30|Final|A" gives the time "10:30" and the text
  // "Final|A". Without a "|", the time stays empty and the whole item becomes the text.
  const std::vector<std::u16string_view> parts = WStrSplit(itemText, u'|', 2);
  if (parts.size() == 2) WStrCpyN(time, timeChars, std::u16string(parts[0]).c_str());
  WStrCpyN(text, textChars, std::u16string(parts.back()).c_str());
}

int CScreenFrame::LeadWidth(int measured, int leadX, int followOffset) {
  // Two-fifths of the list width, rounded up, is kept for the text after the lead; a width of 100
  // keeps 40.
  const int followerRoom = (2 * kListWidth + 4) / 5;
  // The result is clamped to 0, so a narrow list or a wide lead never gives a negative width.
  return std::max(0, std::min(measured, kListWidth - followerRoom - leadX - followOffset));
}

void CScreenFrame::AddTimedRow(CCMListCtrl& list, const TimedCells& cells, LPCWSTR time, LPCWSTR text) {
  ListRow built(list);
  if (!built.Made()) return;
  // The separator sits one gap past the capped time width, and the text one gap past that; the
  // followOffset of 2 * kRowGap reserves both gaps.
  const int x = kRowTimeX + LeadWidth(TextWidth(nullptr, time), kRowTimeX, 2 * kRowGap) + kRowGap;
  built.At(cells.time).Text(kRowTimeX, time, kWhite);
  built.At(cells.separator).Picture(x, kRowSeparator);
  built.At(cells.text).Wrapped(x + kRowGap, text, kWhite);
}

std::unique_ptr<CCMListCtrl> CScreenFrame::CreateBulletList(int top, const std::vector<const WCHAR*>& texts) {
  return CreateList(top, kBulletRowHeight, CCMListCtrl::kMaxListHeight, [&texts](CCMListCtrl& list) {
    // Every row is a bullet picture at x 34 followed by wrapped white text at x 50.
    for (const WCHAR* text : texts) ListRow(list).Picture(kBulletX, kBulletPicture).Wrapped(kBulletTextX, text, kWhite);
  });
}

void CScreenFrame::PostRequest(LPCWSTR query) {
  if (query == nullptr) return;
  // Only the pointer travels in the posted message, so the query text must stay alive until the
  // parent handles it; SendRequest instead waits for the parent to handle it.
  if (CWnd* parent = m_screen.GetParent()) parent->PostMessage(WM_ZT_REQUEST, reinterpret_cast<WPARAM>(query), 0);
}

void CScreenFrame::SendRequest(LPCWSTR query) {
  if (query == nullptr) return;
  if (CWnd* parent = m_screen.GetParent()) parent->SendMessage(WM_ZT_REQUEST, reinterpret_cast<WPARAM>(query), 0);
}

void CScreenFrame::Teardown() {
  if (m_ticker.GetSafeHwnd() != nullptr) {
    // The ticker is paused before its window is destroyed, then the detail view, the buffer and
    // the font follow. The font is made again by Font if drawing resumes.
    m_ticker.Pause(FALSE);
    m_ticker.DestroyWindow();
  }
  if (m_detail) m_detail->DestroyWindow();
  m_detail.reset();
  m_back.Free();
  m_font.DeleteObject();
  DebugTrace(u"[%s] OnDestroy()_Complete \r\n", m_className);
}
