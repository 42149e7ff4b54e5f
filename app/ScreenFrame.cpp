#include "ScreenFrame.h"

#include <algorithm>

#include "CCMRegKey.h"
#include "ControlKit.h"
#include "DrawHelpers.h"
#include "ProcessState.h"
#include "Rotation.h"
#include "ZorvMessages.h"
#include "pal/wstr.h"
#include "pal/shellops.h"
#include "pal/trace.h"

namespace {

constexpr RECT kSubTitleBand{14, 96, 466, 156};
constexpr UINT kRowSeparator = 23208;
constexpr int kRowTimeX = 10;
constexpr int kRowGap = 7;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kFlowSpeed = 5;

constexpr UINT kComboBackground = 23203;
constexpr UINT kComboOpener = 23207, kComboOpenerPressed = 23206;
constexpr UINT kComboRow = 23204, kComboRowSelected = 23205;
constexpr int kBulletRowHeight = 72;
constexpr UINT kBulletPicture = 23005;  // 8 x 8
constexpr int kBulletX = 34, kBulletTextX = 50;

const WCHAR* const kInputPanelClasses[] = {u"SipWndClass", u"MS_SIPBUTTON", u"XT9UI_IME"};

// The pages whose medal view choice the main menu remembers.
const WCHAR* const kMedalViewPages[] = {u"A_ME_001", u"A_ME_004", u"A_ME_010"};

bool OnMedalViewPage() {
  for (const WCHAR* aid : kMedalViewPages) {
    if (WStrCmp(g_szCurrentAid, aid) == 0) return true;
  }
  return false;
}

}  // namespace

BOOL CScreenFrame::Create(CWnd& screen, const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  return screen.Create(ControlWindowClass(), m_windowName, style, rect, parent, id);
}

void CScreenFrame::TakeFullScreen(CWnd& screen, bool windowState) {
  if (HWND menuBar = Shell_FindMenuBar(screen.m_hWnd)) ::ShowWindow(menuBar, SW_HIDE);
  for (const WCHAR* cls : kInputPanelClasses) {
    if (HWND panel = FindWindow(cls, nullptr)) ::ShowWindow(panel, SW_HIDE);
  }
  Shell_FullScreen(screen.m_hWnd, SHELL_FS_HIDESIPBUTTON);
  if (windowState) Shell_WindowState(screen.m_hWnd, 4);
}

void CScreenFrame::KeepPortrait(CWnd& screen, UINT state, CWnd* other) {
  if (screen.m_hWnd == nullptr) return;
  if (state == WA_INACTIVE) {
    SetForcedPortrait(other != nullptr);
  } else {
    SetForcedPortrait(TRUE);
    if (HWND menuBar = Shell_FindMenuBar(screen.m_hWnd)) ::ShowWindow(menuBar, SW_HIDE);
  }
}

HDC CScreenFrame::BeginDraw(CWnd& screen) {
  if (!m_back.IsReady()) m_back.CreateForClient(screen.m_hWnd);
  if (HDC dc = m_back.GetDC()) {
    SetBkMode(dc, TRANSPARENT);
    return dc;
  }
  return nullptr;
}

void CScreenFrame::DrawBackground(UINT picture) {
  if (HBITMAP background = LibraryBitmap(picture)) {
    DrawBitmap(m_back.GetDC(), 0, 0, m_back.Width(), m_back.Height(), background);
    DeleteObject(background);
  }
}

void CScreenFrame::DrawTitleBand(UINT headerPicture, int bottom) {
  DrawGifCentered(m_back.GetDC(), 14, 15, 466, bottom, headerPicture);
}

void CScreenFrame::DrawSubTitle(LPCWSTR text, HFONT font, COLORREF color) {
  DrawSubTitleBand();
  DrawTextIn(kSubTitleBand, text, font, color);
}

void CScreenFrame::DrawSubTitleBand(UINT picture) {
  if (HBITMAP band = LibraryBitmap(picture)) {
    StretchBitmap(m_back.GetDC(), kSubTitleBand.left, kSubTitleBand.top, kSubTitleBand.right, kSubTitleBand.bottom,
                  band);
    DeleteObject(band);
  }
}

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

void CScreenFrame::Paint(CWnd& screen) {
  CPaintDC dc(&screen);
  m_back.PaintTo(dc);
}

BOOL CScreenFrame::CreateCombo(CCMComboBox& combo, CWnd& screen, const RECT& rect, UINT id) {
  if (!combo.Create(rect, &screen, id, WS_CHILD | WS_VISIBLE)) return FALSE;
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
    const int32_t lastStart = static_cast<int32_t>(records->size()) - static_cast<int32_t>(last->items.GetCount());
    combo.SetCurSel(lastStart + last->selected);
  }
  combo.ShowWindow(SW_SHOW);
}

LRESULT CScreenFrame::OnComboChoice(CWnd& screen, CCMComboBox& combo, const std::vector<LinkItem>& records,
                                    LPARAM control, UINT id, ComboMemory memory) {
  if (control != static_cast<LPARAM>(id)) return -1;
  const int32_t chosen = combo.GetCurSel();
  if (const LinkItem* record = RecordAt(records, chosen)) {
    combo.SetCurSel(chosen);
    // A failed write is not reported: the page is asked for all the same.
    if (memory == ComboMemory::kMedalView && OnMedalViewPage()) SetMedalURL(record->param);
    PostRequest(screen, record->param);
  }
  return 0;
}

std::unique_ptr<CCMListCtrl> CScreenFrame::CreateList(CWnd& screen, int top, int rowHeight, int maxBottom,
                                                      const std::function<void(CCMListCtrl&)>& addRows, int extra) {
  auto list = std::make_unique<CCMListCtrl>();
  list->Init();
  list->SetRowHeight(rowHeight);
  list->SetWidth(CScreenFrame::kListWidth);
  addRows(*list);
  const int bottom = std::min(list->GetListHeight(extra < 0 ? top : extra), maxBottom);
  if (!list->Create(RECT{14, top, 14 + CScreenFrame::kListWidth, bottom}, &screen, 0, WS_CHILD | WS_VISIBLE)) return nullptr;
  return list;
}

int CScreenFrame::TextWidth(CWnd& screen, HFONT font, LPCWSTR text) {
  HDC dc = ::GetDC(screen.m_hWnd);
  if (dc == nullptr || text == nullptr) return 0;
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32(dc, text, static_cast<int>(WStrLen(text)), &size);
  if (old) SelectObject(dc, old);
  ::ReleaseDC(screen.m_hWnd, dc);
  return size.cx;
}

BOOL CScreenFrame::StartFlowText(CWEFlowText& flow, CWnd& screen, UINT id, LPCWSTR text, UINT background,
                                 const RECT& rect) {
  if (!flow.Create(rect, &screen, id, WS_CHILD | WS_VISIBLE)) return FALSE;
  const FlowTextStyle style{u"Tahoma", u"Tahoma", 28, 28, FW_NORMAL, FW_NORMAL, kWhite, kWhite, 0};
  flow.SetStyle(style);
  flow.SetText(text);
  flow.SetBackgroundId(background);
  flow.StartThread();
  flow.SetSpeed(kFlowSpeed);
  flow.Resume();
  return TRUE;
}

void CScreenFrame::StopFlowText(CWEFlowText& flow) {
  if (flow.GetSafeHwnd() == nullptr) return;
  flow.Pause(FALSE);
  flow.DestroyWindow();
}

void CScreenFrame::SplitTimeText(LPCWSTR itemText, WCHAR* time, size_t timeChars, WCHAR* text, size_t textChars) {
  if (timeChars > 0) time[0] = 0;
  if (textChars > 0) text[0] = 0;
  if (itemText == nullptr || itemText[0] == 0) return;
  const std::vector<std::u16string_view> parts = WStrSplit(itemText, u'|', 2);
  if (parts.size() == 2) WStrCpyN(time, timeChars, std::u16string(parts[0]).c_str());
  WStrCpyN(text, textChars, std::u16string(parts.back()).c_str());
}

void CScreenFrame::AddTimedRow(CCMListCtrl& list, CWnd& screen, const TimedCells& cells, LPCWSTR time,
                               LPCWSTR text) {
  ListRow built(list);
  if (!built.Made()) return;
  const int x = kRowTimeX + TextWidth(screen, nullptr, time) + kRowGap;
  built.At(cells.time).Text(kRowTimeX, time, kWhite);
  built.At(cells.separator).Picture(x, kRowSeparator);
  built.At(cells.text).Wrapped(x + kRowGap, text, kWhite);
}

std::unique_ptr<CCMListCtrl> CScreenFrame::CreateBulletList(CWnd& screen, int top,
                                                            const std::vector<const WCHAR*>& texts) {
  return CreateList(screen, top, kBulletRowHeight, CCMListCtrl::kMaxListHeight, [&texts](CCMListCtrl& list) {
    for (const WCHAR* text : texts) ListRow(list).Picture(kBulletX, kBulletPicture).Wrapped(kBulletTextX, text, kWhite);
  });
}

void CScreenFrame::PostRequest(CWnd& screen, LPCWSTR query) {
  if (query == nullptr) return;
  if (CWnd* parent = screen.GetParent()) parent->PostMessage(WM_ZT_REQUEST, reinterpret_cast<WPARAM>(query), 0);
}

void CScreenFrame::SendRequest(CWnd& screen, LPCWSTR query) {
  if (query == nullptr) return;
  if (CWnd* parent = screen.GetParent()) parent->SendMessage(WM_ZT_REQUEST, reinterpret_cast<WPARAM>(query), 0);
}

void CScreenFrame::Teardown() {
  m_back.Free();
  DebugTrace(u"[%s] OnDestroy()_Complete \r\n", m_className);
}
