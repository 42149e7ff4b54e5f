#include "ScreenFrame.h"

#include <algorithm>

#include "ControlKit.h"
#include "DrawHelpers.h"
#include "Rotation.h"
#include "ZorvMessages.h"
#include "pal/shellops.h"
#include "pal/trace.h"
#include "pal/wstr.h"

namespace {

constexpr UINT kSubTitlePicture = 23225;
constexpr UINT kPanelPicture = 23070;
constexpr RECT kSubTitleBand{14, 96, 466, 156};

constexpr UINT kComboBackground = 23203;
constexpr UINT kComboOpener = 23207, kComboOpenerPressed = 23206;
constexpr UINT kComboRow = 23204, kComboRowSelected = 23205;
constexpr int kListWidth = 453;
constexpr int kBulletRowHeight = 72;
constexpr UINT kBulletPicture = 23005;  // 8 x 8
constexpr int kBulletX = 34, kBulletTextX = 50;

const WCHAR* const kInputPanelClasses[] = {u"SipWndClass", u"MS_SIPBUTTON", u"XT9UI_IME"};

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
  HDC dc = m_back.GetDC();
  if (dc == nullptr) return;
  DrawSubTitleBand();
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, color);
  RECT band = kSubTitleBand;
  DrawText(dc, text, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
}

void CScreenFrame::DrawSubTitleBand() { DrawPicture(kSubTitlePicture, kSubTitleBand); }

void CScreenFrame::DrawPanel(const RECT& rect) { DrawPicture(kPanelPicture, rect); }

void CScreenFrame::DrawPicture(UINT picture, const RECT& rect) {
  if (HBITMAP bitmap = LibraryBitmap(picture)) {
    StretchBitmap(m_back.GetDC(), rect.left, rect.top, rect.right, rect.bottom, bitmap);
    DeleteObject(bitmap);
  }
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
                                    LPARAM control, UINT id) {
  if (control != static_cast<LPARAM>(id)) return -1;
  const int32_t chosen = combo.GetCurSel();
  if (const LinkItem* record = RecordAt(records, chosen)) {
    combo.SetCurSel(chosen);
    PostRequest(screen, record->param);
  }
  return 0;
}

std::unique_ptr<CCMListCtrl> CScreenFrame::CreateList(CWnd& screen, int top, int rowHeight, int maxBottom,
                                                      const std::function<void(CCMListCtrl&)>& addRows, int extra) {
  auto list = std::make_unique<CCMListCtrl>();
  list->Init();
  list->SetRowHeight(rowHeight);
  list->SetWidth(kListWidth);
  addRows(*list);
  const int bottom = std::min(list->GetListHeight(extra < 0 ? top : extra), maxBottom);
  if (!list->Create(RECT{14, top, 14 + kListWidth, bottom}, &screen, 0, WS_CHILD | WS_VISIBLE)) return nullptr;
  return list;
}

BOOL CScreenFrame::StartFlowText(CWEFlowText& flow, CWnd& screen, const RECT& rect, UINT id, LPCWSTR text,
                                 UINT background) {
  if (!flow.Create(rect, &screen, id, WS_CHILD | WS_VISIBLE)) return FALSE;
  const FlowTextStyle style{u"Tahoma", u"Tahoma", 28, 28, 400, 400, RGB(255, 255, 255), RGB(255, 255, 255), 0};
  flow.SetStyle(style);
  flow.SetText(text);
  flow.SetBackgroundId(background);
  flow.StartThread();
  flow.SetSpeed(5);
  flow.Resume();
  return TRUE;
}

void CScreenFrame::StopFlowText(CWEFlowText& flow) {
  if (flow.m_hWnd == nullptr) return;
  flow.Pause(FALSE);
  flow.DestroyWindow();
}

int CScreenFrame::TextWidth(CWnd& screen, LPCWSTR text, HFONT font) {
  if (text == nullptr) return 0;
  CClientDC dc(&screen);
  HGDIOBJ old = SelectObject(dc.GetSafeHdc(), font);
  SIZE extent{};
  GetTextExtentPoint32(dc.GetSafeHdc(), text, static_cast<int>(WStrLen(text)), &extent);
  SelectObject(dc.GetSafeHdc(), old);
  return extent.cx;
}

std::unique_ptr<CCMListCtrl> CScreenFrame::CreateBulletList(CWnd& screen, int top,
                                                            const std::vector<const WCHAR*>& texts) {
  return CreateList(screen, top, kBulletRowHeight, CCMListCtrl::kMaxListHeight, [&texts](CCMListCtrl& list) {
    for (size_t i = 0; i < texts.size(); ++i) {
      const int row = static_cast<int>(i);
      list.AddItem(4, row, 0, kBulletX, nullptr, 0, nullptr, 0, kBulletPicture, 0);
      list.SetItemCell(2, row, 1, kBulletTextX, texts[i], RGB(255, 255, 255), nullptr, 0, 0, 0);
    }
  });
}

void CScreenFrame::PostRequest(CWnd& screen, LPCWSTR query) {
  if (query == nullptr) return;
  if (CWnd* parent = screen.GetParent()) parent->PostMessage(WM_ZT_REQUEST, reinterpret_cast<WPARAM>(query), 0);
}

void CScreenFrame::Teardown() {
  m_back.Free();
  DebugTrace(u"[%s] OnDestroy()_Complete \r\n", m_className);
}
