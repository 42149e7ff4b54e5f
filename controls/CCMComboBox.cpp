#include "CCMComboBox.h"

#include <algorithm>

#include "CCMComboDropList.h"
#include "ControlKit.h"
#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "ProcessState.h"
#include "pal/wstr.h"

namespace {

constexpr UINT_PTR kCloseTimer = 1218;
constexpr UINT kCloseTimerMs = 10;
constexpr int kOpenerMargin = 5;
constexpr int kTextRightMargin = 19;  // keeps the chosen text off the opener button
constexpr int kOpenerGap = 2;         // between the text and the opener button
constexpr COLORREF kTextColor = RGB(191, 221, 250);
constexpr UINT kTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
// The list opens below the combo box when it ends at most this far down the screen.
constexpr int kScreenBottom = 800;

void TakeBitmap(HBITMAP& slot, HBITMAP bitmap) {
  if (slot != nullptr && slot != bitmap) DeleteObject(slot);
  slot = bitmap;
}

}  // namespace

IMPLEMENT_DYNAMIC(CCMComboBox, CWnd)

BEGIN_MESSAGE_MAP(CCMComboBox, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_PAINT()
  ON_MESSAGE(WM_ZT_BUTTONCLICK, &CCMComboBox::OnButtonClick)
  ON_MESSAGE(WM_ZT_DROPLISTSELECT, &CCMComboBox::OnDropListSelect)
  ON_WM_TIMER()
END_MESSAGE_MAP()

// ---- creation ------------------------------------------------------------------------------------

CCMComboBox::CCMComboBox() = default;

CCMComboBox::~CCMComboBox() {
  CloseDropList();
  FreeBitmaps();
}

BOOL CCMComboBox::Create(const RECT& rect, CWnd* notify, UINT id, DWORD style) {
  m_hNotify = notify != nullptr ? notify->GetSafeHwnd() : nullptr;
  m_nId = id;
  m_nWidth = rect.right - rect.left;
  m_nHeight = rect.bottom - rect.top;
  // Transparent: the band's rounded corners show the screen beneath the box.
  return CWnd::CreateEx(WS_EX_TRANSPARENT, ControlWindowClass(), u"KW_COMBO_BOX", style, rect, notify, id);
}

int CCMComboBox::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_font.CreateFont(28, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 32, u"");
  return 0;
}

// ---- setters -------------------------------------------------------------------------------------

void CCMComboBox::SetBackground(HBITMAP background) {
  TakeBitmap(m_hBackground, background);
  Render();
}

void CCMComboBox::SetListImages(HBITMAP normal, HBITMAP selected) {
  // The old pair may share one bitmap, and may be handed over again: each is freed once, and
  // only when it is not kept.
  HBITMAP old[2] = {m_hListNormal, m_hListSelected};
  for (HBITMAP& bitmap : old) {
    if (bitmap == normal || bitmap == selected) bitmap = nullptr;
  }
  DeleteBitmapsOnce(old, 2);
  m_hListNormal = normal;
  m_hListSelected = selected;
}

void CCMComboBox::SetButtonImages(HBITMAP normal, HBITMAP pressed) {
  if (m_hWnd == nullptr) {
    // Nothing to place them on: they are still ours to free.
    if (pressed != normal && pressed != nullptr) DeleteObject(pressed);
    if (normal != nullptr) DeleteObject(normal);
    return;
  }
  int width = 0, height = 0;
  BitmapSize(normal, &width, &height);
  const RECT place{m_nWidth - width - kOpenerMargin, (m_nHeight - height) / 2, m_nWidth - kOpenerMargin,
                   (m_nHeight - height) / 2 + height};
  if (m_opener.GetSafeHwnd() == nullptr) {
    m_opener.Create(place, this, kOpenerId, WS_CHILD | WS_VISIBLE);
  } else {
    m_opener.MoveWindow(&place);
  }
  if (m_opener.GetSafeHwnd() != nullptr) {
    m_opener.SetImageHandles(normal, pressed);
    m_opener.EnableButton(m_bEnabled);
    m_bFaceStale = TRUE;  // the text keeps clear of the button where it now stands
  } else {
    if (pressed != normal && pressed != nullptr) DeleteObject(pressed);
    if (normal != nullptr) DeleteObject(normal);
  }
}

void CCMComboBox::AddItem(int32_t id, LPCWSTR text) {
  ComboItem item{};
  item.id = id;
  if (text != nullptr) WStrCpyN(item.text, text);
  m_items.push_back(item);
  ++m_nCount;
  m_bFaceStale = TRUE;
}

void CCMComboBox::RemoveAllItems() {
  m_items.clear();
  m_items.shrink_to_fit();
  m_nCount = 0;
  m_bFaceStale = TRUE;
}

void CCMComboBox::SetCurSel(int32_t id) {
  if (id == m_nSelected) return;
  m_nSelected = id;
  Render();
}

BOOL CCMComboBox::GetItemText(int32_t id, WCHAR* buffer, size_t cch) const {
  const ComboItem* item = FindItem(id);
  if (item == nullptr || buffer == nullptr || cch == 0) return FALSE;
  WStrCpyN(buffer, cch, item->text);
  return TRUE;
}

void CCMComboBox::SetDefaultText(LPCWSTR text) {
  if (text == nullptr) return;
  WStrCpyN(m_szDefaultText, text);
  m_bFaceStale = TRUE;
}

void CCMComboBox::EnableCombo(BOOL enable) {
  m_bEnabled = enable;
  if (m_opener.GetSafeHwnd() != nullptr) m_opener.EnableButton(enable);
}

const CCMComboBox::ComboItem* CCMComboBox::FindItem(int32_t id) const {
  for (const ComboItem& item : m_items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// ---- drawing -------------------------------------------------------------------------------------

// The face is drawn again only after its text or state changed, and then at the next paint, not
// at the change: what lies beneath it (the screen's own drawing) is only there once the screen
// has painted.
void CCMComboBox::Render() {
  m_bFaceStale = TRUE;
  if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CCMComboBox::DrawFace() {
  if (!m_back.IsReady() && !m_back.Create(m_hWnd, m_nWidth, m_nHeight)) return;
  m_bFaceStale = FALSE;
  HDC dc = m_back.GetDC();
  SetBkMode(dc, TRANSPARENT);
  // Without a background the last text would show through the next one.
  RECT all{0, 0, m_nWidth, m_nHeight};
  m_back.FillWithBackground(m_hWnd);
  if (m_hBackground != nullptr) DrawBitmap(dc, 0, 0, 0, 0, m_hBackground);
  HGDIOBJ oldFont = SelectObject(dc, m_font);
  SetTextColor(dc, kTextColor);
  // A text is centred on its place as long as that keeps it clear of the opener button; one
  // that would reach under the button is drawn in the space before it, smaller or cut.
  RECT clear{0, 0, m_nWidth - kTextRightMargin, m_nHeight};
  if (m_opener.GetSafeHwnd() != nullptr) {
    RECT opener{};
    m_opener.GetWindowRect(&opener);
    ScreenToClient(&opener);
    clear.right = std::max<LONG>(0, std::min<LONG>(clear.right, opener.left - kOpenerGap));
  }
  auto draw = [&](LPCWSTR text, const RECT& place) {
    SIZE extent{};
    GetTextExtentPoint32(dc, text, static_cast<int>(WStrLen(text)), &extent);
    const bool clearOfButton = (place.left + place.right + extent.cx) / 2 <= clear.right;
    DrawFittedText(dc, text, clearOfButton ? place : clear, kTextFormat);
  };
  if (m_szDefaultText[0] != 0) {
    draw(m_szDefaultText, all);
  } else if (const ComboItem* item = m_nSelected >= 0 ? FindItem(m_nSelected) : nullptr) {
    draw(item->text, RECT{0, 0, m_nWidth - kTextRightMargin, m_nHeight});
  }
  SelectObject(dc, oldFont);
}

void CCMComboBox::OnPaint() {
  CPaintDC dc(this);
  if (m_bFaceStale) DrawFace();
  m_back.PaintTo(dc);
}

// ---- the drop-down list --------------------------------------------------------------------------

void CCMComboBox::ToggleDropList() {
  if (m_pDropList != nullptr) {
    CloseDropList();
    return;
  }
  if (!m_bEnabled) return;
  // One row for each identifier 0, 1, ... that has an entry; without rows there is no list.
  std::vector<const ComboItem*> rows;
  for (int32_t id = 0; id < m_nCount; ++id) {
    if (const ComboItem* item = FindItem(id)) rows.push_back(item);
  }
  if (rows.empty()) return;
  RECT combo{};
  GetWindowRect(&combo);
  const int height = CCMComboDropList::VisibleHeightFor(static_cast<int>(rows.size()));
  const bool below = combo.bottom + height <= kScreenBottom;
  const int top = below ? combo.bottom : combo.top - height - 1;

  auto* list = new CCMComboDropList(this, m_nSelected);
  if (!list->Create(IDD_DROP_LIST, this)) {
    delete list;
    return;
  }
  m_pDropList = list;
  list->SetRowImages(m_hListNormal, m_hListSelected);
  for (const ComboItem* item : rows) list->AddRow(item->id, item->text);
  list->Position(combo.left, top, combo.right - combo.left);
}

void CCMComboBox::CloseDropList() {
  CCMComboDropList* list = m_pDropList;
  if (list == nullptr) return;
  m_pDropList = nullptr;
  if (list->GetSafeHwnd() != nullptr) list->DestroyWindow();
  delete list;
}

// ---- pen -----------------------------------------------------------------------------------------

void CCMComboBox::OnLButtonDown(UINT flags, CPoint point) {
  if (PenIgnored()) {
    Default();
    return;
  }
  SetCapture();
  if (m_bClosing) {
    m_bClosing = 0;
    return;
  }
  ToggleDropList();
}

void CCMComboBox::OnLButtonUp(UINT flags, CPoint point) {
  if (PenIgnored()) {
    Default();
    return;
  }
  if (GetCapture() == this) ReleaseCapture();
}

LRESULT CCMComboBox::OnButtonClick(WPARAM id, LPARAM how) {
  if (id != kOpenerId) return 0;
  if (m_bSwallowClick) {
    m_bSwallowClick = 0;
  } else {
    ToggleDropList();
  }
  return 0;
}

LRESULT CCMComboBox::OnDropListSelect(WPARAM chosen, LPARAM id) {
  if (chosen == 1) {
    const int32_t entry = static_cast<int32_t>(id);
    if (entry != m_nSelected) {
      m_nSelected = entry;
      Render();
    }
    if (m_hNotify != nullptr) ::PostMessage(m_hNotify, WM_ZT_COMBOSELECT, static_cast<WPARAM>(entry), m_nId);
  }
  CloseDropList();
  m_bClosing = 1;
  if (!m_bCloseTimer) {
    SetTimer(kCloseTimer, kCloseTimerMs);
    m_bCloseTimer = 1;
  }
  return 0;
}

// ---- timer, teardown -----------------------------------------------------------------------------

void CCMComboBox::OnTimer(UINT_PTR id) {
  if (id != kCloseTimer) {
    Default();
    return;
  }
  KillTimer(kCloseTimer);
  m_bCloseTimer = 0;
  m_bClosing = 0;
  m_bSwallowClick = 1;
}

void CCMComboBox::OnDestroy() {
  CloseDropList();
  if (m_bCloseTimer) KillTimer(kCloseTimer);
  m_bCloseTimer = 0;
  CWnd::OnDestroy();
  FreeBitmaps();
  m_font.DeleteObject();
  m_back.Free();
  m_bFaceStale = TRUE;
}

void CCMComboBox::FreeBitmaps() {
  TakeBitmap(m_hBackground, nullptr);
  HBITMAP rows[2] = {m_hListNormal, m_hListSelected};
  DeleteBitmapsOnce(rows, 2);
  m_hListNormal = m_hListSelected = nullptr;
}
