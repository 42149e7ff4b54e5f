#include "CZorvTesra_IconList.h"

#include <new>

#include "CImageLibrary.h"
#include "ControlKit.h"
#include "ControlMessages.h"
#include "ProcessState.h"
#include "ScrollPane.h"
#include "pal/trace.h"
#include "pal/wstr.h"

namespace {

// One row of the table per style: columns, first picture's rectangle, step to the next column
// and row, and the caption's height under the picture.
struct GridStyle {
  int columns;
  int left, top, width, height;
  int columnStep, rowStep;
  int captionHeight;
};
constexpr GridStyle kStyles[2] = {
    {3, 32, 32, 108, 108, 140, 190, 82},
    {4, 28, 28, 72, 48, 108, 148, 100},
};
constexpr int kContentMargin = 60;
constexpr UINT kFramePicture = 24003;  // behind the selected icon of style 1
// Captions wrap within the cell; one that needs more lines than the caption band holds ends
// with an ellipsis on its last whole line.
constexpr UINT kCaptionFormat = DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS;

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_IconList, CWnd)

BEGIN_MESSAGE_MAP(CZorvTesra_IconList, CCMScrollingWnd)
  ON_MESSAGE(WM_ZT_PAGEKEPT, &CZorvTesra_IconList::OnPageKept)
END_MESSAGE_MAP()

// ---- creation ------------------------------------------------------------------------------------

BOOL CZorvTesra_IconList::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  return CWnd::Create(ControlWindowClass(), u"ZorvTesra_IconList", style, rect, parent, id);
}

void CZorvTesra_IconList::CreateView() {
  m_nStyle = 2;
  m_nSelected = 0;
  CreateTahomaFont(m_font, 22, 400);
}

// ---- setters -------------------------------------------------------------------------------------

void CZorvTesra_IconList::SetStyle(int style) { m_nStyle = style; }

IconItem* CZorvTesra_IconList::AddItem(DWORD, UINT picture, UINT selectedPicture, LPCWSTR caption) {
  std::unique_ptr<IconItem> item(new (std::nothrow) IconItem());
  if (!item) return nullptr;
  const int n = static_cast<int>(m_items.size());
  item->index = static_cast<uint32_t>(n);
  item->picture = picture;
  item->selectedPicture = selectedPicture;
  if (caption != nullptr) WStrCpyN(item->caption, IconItem::kCaptionChars, caption);
  if (m_nStyle == 0 || m_nStyle == 1) {
    const GridStyle& s = kStyles[m_nStyle];
    // Computed wide: a position beyond the extent limit is not placed, rather than placed at a
    // wrapped-around place.
    const long long top = s.top + static_cast<long long>(n / s.columns) * s.rowStep;
    const int left = s.left + (n % s.columns) * s.columnStep;
    if (top + s.height + s.captionHeight < kScrollExtentLimit) item->cell = RECT{left, static_cast<LONG>(top), left + s.width,
                                                                static_cast<LONG>(top) + s.height};
  }
  m_items.push_back(std::move(item));
  return m_items.back().get();
}

void CZorvTesra_IconList::Refresh() {
  Layout();
  Render();
}

void CZorvTesra_IconList::Layout() {
  if (m_items.empty() || m_hWnd == nullptr) return;
  RECT client{};
  GetClientRect(&client);
  m_nVisibleHeight = client.bottom;
  const int rowStep = m_nStyle == 1 ? kStyles[1].rowStep : kStyles[0].rowStep;
  const long long rows = (static_cast<long long>(m_items.size()) - 1) / (m_nStyle == 1 ? 4 : 3) + 1;
  const int content = ClampScrollExtent(rows * rowStep + kContentMargin);
  m_nContentHeight = content > m_nVisibleHeight ? content : m_nVisibleHeight;
  ReadyScrolling(client.right, m_nContentHeight, m_nVisibleHeight);
}

// ---- drawing -------------------------------------------------------------------------------------

// Readies the ring of the grid's picture for the grid as it stands; what comes into view is
// drawn by the paint.
void CZorvTesra_IconList::Render() {
  if (m_hWnd == nullptr || (m_nStyle != 0 && m_nStyle != 1)) return;
  RECT client{};
  GetClientRect(&client);
  if (m_band.IsReady()) {
    m_band.SetContentHeight(m_nContentHeight);
  } else if (!m_band.Create(m_hWnd, client.right, m_nVisibleHeight, m_nContentHeight,
                            BandStep(kStyles[m_nStyle].rowStep, m_nVisibleHeight))) {
    // Nothing drawn, so nothing to scroll to either.
    m_sweep.Init(0, m_hWnd, this, client.right, 0, m_nVisibleHeight);
    return;
  }
  Invalidate(FALSE);
}

// The icons whose frame, picture or caption reach into the content rows [top, bottom), dy below
// their place.
void CZorvTesra_IconList::DrawPiece(HDC dc, int top, int bottom, int dy) {
  HGDIOBJ oldFont = SelectObject(dc, m_font);
  SetTextColor(dc, RGB(255, 255, 255));
  const GridStyle& s = kStyles[m_nStyle];
  int position = 1;
  for (const auto& item : m_items) {
    const bool selected = position++ == m_nSelected;
    if (item->cell.right == 0) continue;  // not placed
    if (item->cell.bottom + s.captionHeight <= top || item->cell.top - 3 >= bottom) continue;
    CRect cell(item->cell);
    cell.OffsetRect(0, dy);
    if (g_pImageLibrary != nullptr) {
      if (m_nStyle == 1 && selected) {
        const RECT frame{cell.left - 4, cell.top - 3, cell.right + 4, cell.bottom + 3};
        g_pImageLibrary->DrawImage(dc, &frame, kFramePicture, u"GIF");
      }
      const UINT picture = m_nStyle == 0 && selected ? item->selectedPicture : item->picture;
      g_pImageLibrary->DrawImage(dc, &cell, picture, u"GIF");
    }
    RECT caption{cell.left - 2, cell.bottom, cell.right + 2, cell.bottom + s.captionHeight};
    DrawText(dc, item->caption, -1, &caption, kCaptionFormat);
  }
  SelectObject(dc, oldFont);
}

// ---- pen -----------------------------------------------------------------------------------------

int CZorvTesra_IconList::HitTest(POINT content) const {
  for (const auto& item : m_items) {
    if (PtInRect(&item->cell, content)) return static_cast<int>(item->index);
  }
  return -1;
}

void CZorvTesra_IconList::OnTap(CPoint point) {
  const int position = HitTest(POINT{point.x, point.y + m_sweep.Offset()});
  if (position < 0) return;
  if (!m_bTapPending) m_nSelectedBeforeTap = m_nSelected;
  m_bTapPending = TRUE;
  m_nSelected = position + 1;
  Render();
  UpdateWindow();
  GetParent()->PostMessage(WM_ZT_ICONCLICK, static_cast<WPARAM>(position), 0);
}

// The tapped icon's page showed no screen: the grid goes back to how it looked before the tap.
LRESULT CZorvTesra_IconList::OnPageKept(WPARAM, LPARAM) {
  if (!m_bTapPending) return 0;
  m_bTapPending = FALSE;
  m_nSelected = m_nSelectedBeforeTap;
  Render();
  Invalidate(FALSE);
  return 0;
}

// ---- teardown ------------------------------------------------------------------------------------

void CZorvTesra_IconList::DestroyView() {
  m_font.DeleteObject();
  m_items.clear();
  DebugTrace(u"[CZorvTesra_IconList] OnDestroy()_Complete \r\n");
}
