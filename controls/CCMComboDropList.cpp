/*
 * A pop-up list of a combo box's rows. AddRow collects the rows, and Position then lays them out,
 * shows the window and readies the band and its scrolling. Paint draws the rows that come into
 * view through DrawPiece. A press marks a row, and a tap on the marked row posts
 * WM_ZT_DROPLISTSELECT (1, row id) to the combo box. Deactivation, WM_ZT_CLOSEDROPLIST and two
 * commands post (0, 0) instead, and the combo box then destroys the list.
 */
#include "CCMComboDropList.h"

#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "ScrollPane.h"
#include "pal/shellops.h"
#include "pal/wstr.h"

namespace {

constexpr COLORREF kPressedTextColor = RGB(9, 82, 144);
constexpr COLORREF kRowTextColor = RGB(0x99, 0x99, 0x99);
constexpr int kTextRightMargin = 38;
constexpr UINT kTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr WPARAM kCloseCommand1 = 0x10000001;
constexpr WPARAM kCloseCommand2 = 0x10000002;

}  // namespace

BEGIN_MESSAGE_MAP(CCMComboDropList, CCMScrollingDlg)
  ON_WM_ACTIVATE()
  ON_MESSAGE(WM_ZT_CLOSEDROPLIST, &CCMComboDropList::OnCloseDropList)
END_MESSAGE_MAP()

// ---- creation ------------------------------------------------------------------------------------

CCMComboDropList::CCMComboDropList(CWnd* combo, int32_t selected)
    : CCMScrollingDlg({.holds = true}, IDD_DROP_LIST, combo),
      m_hCombo(combo != nullptr ? combo->GetSafeHwnd() : nullptr),
      m_nPressed(selected) {}

CCMComboDropList::~CCMComboDropList() = default;

BOOL CCMComboDropList::OnInitDialog() {
  CCMScrollingDlg::OnInitDialog();
  ModifyStyle(0, WS_MAXIMIZEBOX);
  Shell_WindowState(m_hWnd, 2);
  // The same font as the combo box's face.
  m_font.CreateFont(28, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 32, u"");
  return TRUE;
}

// The handles are only stored here; they are not freed by the list.
void CCMComboDropList::SetRowImages(HBITMAP normal, HBITMAP selected) {
  m_hRowNormal = normal;
  m_hRowSelected = selected;
}

void CCMComboDropList::AddRow(int32_t id, LPCWSTR text) {
  Row row{};
  row.id = id;
  if (text != nullptr) WStrCpyN(row.text, kTextChars, text);
  m_rows.push_back(row);
}

void CCMComboDropList::Position(int left, int top, int width) {
  m_nLeft = left;
  m_nTop = top;
  m_nWidth = width;
  m_nVisibleHeight = VisibleHeightFor(RowCount());
  // Taken in long long, then clamped: n rows give n * kRowHeight.
  m_nContentHeight = ClampScrollExtent(static_cast<long long>(RowCount()) * kRowHeight);
  long long y = 0;
  for (Row& row : m_rows) {
    // Rows are laid out in content coordinates. Row i spans [i * kRowHeight, (i + 1) *
    // kRowHeight), clamped like the content height.
    row.rect = RECT{0, ClampScrollExtent(y), width, ClampScrollExtent(y + kRowHeight)};
    y += kRowHeight;
  }
  SetWindowPos(&wndTop, left, top, width, m_nVisibleHeight, SWP_SHOWWINDOW);
  // The list must be the active window, so that losing activation later reaches OnActivate and
  // closes it.
  SetForegroundWindow();
  Render();
  // A list that could not be drawn does not scroll either.
  if (m_band.IsReady()) ReadyScrolling(width, m_nContentHeight, m_nVisibleHeight);
}

// ---- drawing -------------------------------------------------------------------------------------

// Readies the ring of the list's picture, or marks it to be drawn afresh (a row pressed); what
// comes into view is drawn by the paint.
void CCMComboDropList::Render() {
  // Nothing is drawn before the window exists and Position has set a height.
  if (m_hWnd == nullptr || m_nVisibleHeight <= 0) return;
  if (m_band.IsReady()) {
    m_band.Forget();
  } else if (!m_band.Create(m_hWnd, m_nWidth, m_nVisibleHeight, m_nContentHeight,
                            BandStep(kRowHeight, m_nVisibleHeight))) {
    return;
  }
  Invalidate(FALSE);
}

// The rows that reach into the content rows [top, bottom), dy below their place.
void CCMComboDropList::DrawPiece(HDC dc, int top, int bottom, int dy) {
  HGDIOBJ oldFont = SelectObject(dc, m_font);
  for (const Row& row : m_rows) {
    // Rows lie in order of their tops, so the loop skips those above the piece and stops at the
    // first row below it. With a piece of [60, 180), rows 1 and 2 are drawn.
    if (row.rect.bottom <= top) continue;
    if (row.rect.top >= bottom) break;
    // dy moves a row from content coordinates to the piece's coordinates.
    const int y = row.rect.top + dy;
    // m_nPressed starts as the combo box's chosen id, so the chosen row shows pressed when the
    // list opens.
    const bool pressed = row.id == m_nPressed;
    StretchBitmap(dc, 0, y, m_nWidth, y + kRowHeight, pressed ? m_hRowSelected : m_hRowNormal);
    SetTextColor(dc, pressed ? kPressedTextColor : kRowTextColor);
    RECT text{0, y, m_nWidth - kTextRightMargin, y + kRowHeight};
    DrawFittedText(dc, row.text, text, kTextFormat);
  }
  SelectObject(dc, oldFont);
}

void CCMComboDropList::Paint(HDC dc) {
  // Without a band, the list shows only its navy background.
  if (!m_band.IsReady()) {
    const RECT all{0, 0, m_nWidth, m_nVisibleHeight};
    FillSolid(dc, all, kNavyBackground);
    return;
  }
  CCMScrollingDlg::Paint(dc);
}

// ---- pen -----------------------------------------------------------------------------------------

int32_t CCMComboDropList::HitRow(CPoint point) const {
  // Adding the scroll offset turns the window point into content coordinates, the same space as
  // row.rect.
  const POINT content{point.x, point.y + m_sweep.Offset()};
  for (const Row& row : m_rows) {
    if (PtInRect(&row.rect, content)) return row.id;
  }
  return -1;
}

// The row under the pen shows pressed, whether the press is held or not.
void CCMComboDropList::OnPress(CPoint point) {
  const int32_t hit = HitRow(point);
  // A press outside every row keeps the row that was pressed before.
  if (hit != -1) m_nPressed = hit;
  Render();
}

// A tap on the pressed row chooses it; anywhere else no row stays pressed.
void CCMComboDropList::OnTap(CPoint point) {
  const int32_t hit = HitRow(point);
  // A first tap on the row that is already chosen picks it, because that row starts out pressed.
  if (hit != -1 && hit == m_nPressed) {
    ::PostMessage(m_hCombo, WM_ZT_DROPLISTSELECT, 1, hit);
    return;
  }
  m_nPressed = -1;
  Render();
}

// ---- leaving without a choice --------------------------------------------------------------------

void CCMComboDropList::Close() { ::PostMessage(m_hCombo, WM_ZT_DROPLISTSELECT, 0, 0); }

void CCMComboDropList::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CCMScrollingDlg::OnActivate(state, other, minimized);
  // The base handler runs first; a list that loses activation then closes without a choice.
  if (state == WA_INACTIVE) Close();
}

LRESULT CCMComboDropList::OnCloseDropList(WPARAM, LPARAM) {
  Close();
  return 0;
}

BOOL CCMComboDropList::OnCommand(WPARAM wParam, LPARAM lParam) {
  // These two command values close the list just as a deactivation does.
  if (wParam == kCloseCommand1 || wParam == kCloseCommand2) {
    Close();
    return TRUE;
  }
  return CCMScrollingDlg::OnCommand(wParam, lParam);
}

// Enter and Escape are not the list's OK and Cancel.
BOOL CCMComboDropList::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return FALSE;
  return CCMScrollingDlg::PreTranslateMessage(msg);
}

// ---- teardown ------------------------------------------------------------------------------------

void CCMComboDropList::DestroyView() { m_font.DeleteObject(); }
