#include "CZorvTesra_SummaryContent.h"

#include <algorithm>

#include "ControlKit.h"
#include "DrawHelpers.h"
#include "Rotation.h"
#include "pal/trace.h"
#include "pal/wstr.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

constexpr int kArticleHeight = 720;
constexpr int kNoticeArticleHeight = 424;
constexpr int kBlockHeight = 120;
constexpr POINT kFirstBlock{10, 10};
constexpr RECT kFieldText{14, 24, 398, 88};  // from the block's corner
constexpr UINT kLabels[6] = {23054, 23035, 23060, 23034, 23057, 23061};

constexpr int kLineHeight = 60;
constexpr int kCellPadding = 20;
constexpr int kTableMargin = 120;  // below the table: the closing picture
constexpr UINT kTableEnd = 23211;
constexpr int kClosingEdge = 4;  // the closing picture's frame, at each side

constexpr UINT kOneLine = DT_VCENTER | DT_SINGLELINE;

// The non-empty pieces of a row text "a;b;;c;" (consecutive separators give no empty cell), at
// most the table's columns.
std::vector<std::u16string> SplitRow(const WCHAR* text) {
  std::vector<std::u16string> cells;
  std::u16string cell;
  for (const WCHAR* c = text; c != nullptr && *c != 0; ++c) {
    if (*c != u';') {
      cell += *c;
      continue;
    }
    if (!cell.empty() && cells.size() < CZorvTesra_SummaryContent::kMaxColumns) cells.push_back(cell);
    cell.clear();
  }
  if (!cell.empty() && cells.size() < CZorvTesra_SummaryContent::kMaxColumns) cells.push_back(cell);
  return cells;
}

int Clamp(long long v, long long lo, long long hi) { return static_cast<int>(std::max(lo, std::min(v, hi))); }

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_SummaryContent, CCMScrollingWnd)
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

BOOL CZorvTesra_SummaryContent::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  return CWnd::Create(ControlWindowClass(), u"ZorvTesra_SummaryContent", style, rect, parent, id);
}

void CZorvTesra_SummaryContent::CreateView() {
  RECT client{};
  GetClientRect(&client);
  m_nViewWidth = client.right - client.left;
  m_nViewHeight = client.bottom - client.top;
  CreateTahomaFont(m_font, m_nMode == kArticle ? 32 : 28, FW_NORMAL);
  MeasureContent();
  if (m_nMode == kArticle) {
    DrawArticle();
  } else {
    DrawTable();
  }
  ReadyScrolling2D(m_nContentWidth, m_nViewWidth, m_nContentHeight, m_nViewHeight);
}

void CZorvTesra_SummaryContent::SetArticle(const LPCWSTR (&fields)[6], LPCWSTR notice) {
  m_notice = notice != nullptr ? notice : u"";
  m_nMode = kArticle;
  for (int i = 0; i < 6; ++i) m_article[i] = fields[i] != nullptr ? fields[i] : u"";
}

void CZorvTesra_SummaryContent::SetTable(const CPtrList& headerCells, const CPtrList& rows, LPCWSTR notice) {
  m_notice = notice != nullptr ? notice : u"";
  m_nMode = kTable;
  for (POSITION pos = headerCells.GetHeadPosition(); pos != nullptr;) {
    const auto* text = static_cast<const WCHAR*>(headerCells.GetNext(pos));
    if (text != nullptr && text[0] != 0 && m_headerCells.size() < kMaxColumns) m_headerCells.emplace_back(text);
  }
  for (POSITION pos = rows.GetHeadPosition(); pos != nullptr;) {
    const auto* text = static_cast<const WCHAR*>(rows.GetNext(pos));
    if (text != nullptr && text[0] != 0) m_rows.push_back(SplitRow(text));
  }
}

// Sizes are summed wide and cut to the drawing's limits before anything is made of them.
void CZorvTesra_SummaryContent::MeasureContent() {
  if (m_nMode == kArticle) {
    bool empty = true;
    for (const std::u16string& field : m_article) empty = empty && field.empty();
    m_nContentHeight = empty && !m_notice.empty() ? kNoticeArticleHeight : kArticleHeight;
    m_nContentWidth = m_nViewWidth;
    return;
  }
  const long long height = kTableMargin + (m_headerCells.empty() ? 0 : kLineHeight) +
                           static_cast<long long>(kLineHeight) * static_cast<long long>(m_rows.size());
  m_nContentHeight = Clamp(height, 0, kScrollExtentLimit);
  LayOutColumns();
}

// With a header, the header's cells are the columns and only rows with as many cells widen
// them; without one, the longest row gives the columns and every row widens those it fills.
void CZorvTesra_SummaryContent::LayOutColumns() {
  m_nContentWidth = 0;
  const bool headed = !m_headerCells.empty();
  int count = static_cast<int>(m_headerCells.size());
  if (!headed) {
    for (const std::vector<std::u16string>& row : m_rows) count = std::max(count, static_cast<int>(row.size()));
  }
  if (count == 0) return;
  for (int j = 0; j < count; ++j)
    m_nColumnWidth[j] = headed ? Clamp(static_cast<long long>(TextWidth(m_headerCells[j])) + kCellPadding, 0, kMaxColumnWidth) : 0;
  for (const std::vector<std::u16string>& row : m_rows) {
    if (headed && static_cast<int>(row.size()) != count) continue;
    for (int j = 0; j < static_cast<int>(row.size()) && j < count; ++j) {
      const int wanted = Clamp(static_cast<long long>(TextWidth(row[j])) + kCellPadding, 0, kMaxColumnWidth);
      m_nColumnWidth[j] = std::max(m_nColumnWidth[j], wanted);
    }
  }
  long long width = 0;
  for (int j = 0; j < count; ++j) width += m_nColumnWidth[j];
  m_nContentWidth = Clamp(width, 0, kScrollExtentLimit);
  // A table narrower than the pane shares the spare width; the last column takes the remainder.
  if (m_nContentWidth < m_nViewWidth) {
    const int spare = m_nViewWidth - m_nContentWidth;
    for (int j = 0; j < count; ++j) m_nColumnWidth[j] += spare / count;
    m_nColumnWidth[count - 1] += spare % count;
    m_nContentWidth = m_nViewWidth;
  }
}

int CZorvTesra_SummaryContent::TextWidth(const std::u16string& text) {
  return WindowTextWidth(*this, m_font, text.c_str());
}

void CZorvTesra_SummaryContent::DrawCell(HDC dc, const RECT& rect, const std::u16string& text, UINT format) {
  RECT box = rect;
  // A wrapped cell taller than its row ends its last line with "...".
  if (format & DT_WORDBREAK) format |= DT_END_ELLIPSIS;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
}

void CZorvTesra_SummaryContent::DrawArticle() {
  if (!m_back.Create(m_hWnd, m_nContentWidth, m_nContentHeight)) return;
  HDC dc = m_back.GetDC();
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kWhite);
  const RECT all{0, 0, m_nContentWidth, m_nContentHeight};
  FillSolid(dc, all, kNavyBackground);
  if (m_nContentHeight == kNoticeArticleHeight) {
    RECT box = all;
    DrawText(dc, m_notice.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
    return;
  }
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  for (int y = kBlockHeight - 1; y < kArticleHeight - 1; y += kBlockHeight) {
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, m_nContentWidth, y);
  }
  SelectObject(dc, oldPen);
  HGDIOBJ oldFont = SelectObject(dc, m_font);
  for (int i = 0; i < 6; ++i) {
    const int x = kFirstBlock.x, y = kFirstBlock.y + i * kBlockHeight;
    DrawImageById(dc, x, y, 0, 0, kLabels[i]);
    const RECT text{x + kFieldText.left, y + kFieldText.top, x + kFieldText.right, y + kFieldText.bottom};
    const bool fits = TextWidth(m_article[i]) <= text.right - text.left;
    DrawCell(dc, text, m_article[i], fits ? DT_LEFT | kOneLine : DT_LEFT | DT_TOP | DT_WORDBREAK);
  }
  SelectObject(dc, oldFont);
}

void CZorvTesra_SummaryContent::DrawTable() {
  // The drawing covers at least the pane; its size is the content's from now on.
  const int width = std::max(m_nContentWidth, m_nViewWidth);
  const int height = std::max(m_nContentHeight, m_nViewHeight);
  m_nContentWidth = width;
  m_nContentHeight = height;
  // A table can be far wider and longer than the pane: the buffer holds the pane's part of it and
  // a margin around (a quarter of the pane across, three lines down), and is drawn again round
  // the pane when the pane leaves it.
  const int windowWidth = std::min(width, m_nViewWidth + m_nViewWidth / 2);
  const int windowHeight = std::min(height, m_nViewHeight + 6 * kLineHeight);
  if (!m_back.Create(m_hWnd, windowWidth, windowHeight)) return;
  m_bWindowed = TRUE;
  m_window = CPoint(-1, -1);
}

// Draws the table's part from (left, top) into the buffer: every drawing of the whole table,
// moved by the window's corner and clipped to the buffer.
void CZorvTesra_SummaryContent::DrawTableWindow(int left, int top) {
  m_window = CPoint(left, top);
  HDC dc = m_back.GetDC();
  FillSolid(dc, RECT{0, 0, m_back.Width(), m_back.Height()}, kNavyBackground);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kWhite);
  HGDIOBJ oldFont = SelectObject(dc, m_font);
  if (m_headerCells.empty() && !m_notice.empty()) {
    DrawNoticeWindow(dc, -left, -top);
  } else {
    const long long rowsTop = DrawHeaderWindow(dc, left, top);
    DrawClosingWindow(dc, left, top, DrawRowsWindow(dc, left, top, rowsTop));
  }
  SelectObject(dc, oldFont);
}

// A notice without a table: centred in the pane, the closing picture at the pane's foot.
void CZorvTesra_SummaryContent::DrawNoticeWindow(HDC dc, int dx, int dy) {
  RECT box{dx, dy, dx + m_nViewWidth, dy + m_nViewHeight - kTableMargin};
  DrawText(dc, m_notice.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
  DrawImageById(dc, dx, dy + m_nViewHeight - kTableMargin, 0, 0, kTableEnd);
}

// The header line, drawn while the window reaches the table's top, and the white rule under it
// when rows follow. Returns where the rows begin.
long long CZorvTesra_SummaryContent::DrawHeaderWindow(HDC dc, int left, int top) {
  const int dx = -left, dy = -top;
  int x = 0;
  for (size_t j = 0; j < m_headerCells.size(); ++j) {
    if (top < kLineHeight)
      DrawCell(dc, RECT{x + dx, dy, x + dx + m_nColumnWidth[j], dy + kLineHeight}, m_headerCells[j],
               DT_CENTER | kOneLine);
    x += m_nColumnWidth[j];
  }
  const long long y = m_headerCells.empty() ? 0 : kLineHeight;
  if (!m_rows.empty()) {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveToEx(dc, dx, static_cast<int>(y) - 1 + dy, nullptr);
    LineTo(dc, dx + m_nContentWidth, static_cast<int>(y) - 1 + dy);
    SelectObject(dc, oldPen);
  }
  return y;
}

// The rows from y on that reach into the window, each with its black rule below; the "Name"
// column is left-aligned, the others centred. Returns where the drawing stopped.
long long CZorvTesra_SummaryContent::DrawRowsWindow(HDC dc, int left, int top, long long y) {
  const int dx = -left, dy = -top;
  int nameColumn = -1;
  for (size_t j = 0; j < m_headerCells.size() && nameColumn < 0; ++j)
    if (m_headerCells[j] == u"Name") nameColumn = static_cast<int>(j);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // Rows below the drawing's end are not drawn.
  for (const std::vector<std::u16string>& row : m_rows) {
    if (y >= m_nContentHeight || y >= top + m_back.Height()) break;
    // A line wholly above the window draws nothing in it.
    if (y + kLineHeight < top) {
      y += kLineHeight;
      continue;
    }
    int x = 0;
    for (size_t j = 0; j < row.size(); ++j) {
      const int columnWidth = m_nColumnWidth[j];
      const UINT align = static_cast<int>(j) == nameColumn ? DT_LEFT : DT_CENTER;
      if (x + columnWidth > left && x < left + m_back.Width())
        DrawCell(dc, RECT{x + dx, static_cast<int>(y) + dy, x + dx + columnWidth, static_cast<int>(y) + dy + kLineHeight},
                 row[j], align | kOneLine);
      x += columnWidth;
    }
    y += kLineHeight;
    MoveToEx(dc, dx, static_cast<int>(y) - 1 + dy, nullptr);
    LineTo(dc, dx + m_nContentWidth, static_cast<int>(y) - 1 + dy);
  }
  SelectObject(dc, oldPen);
  return y;
}

// Past the last line: the closing picture, unless the window ends above it. It spans the
// table's whole width, so a pane panned across a wide table never shows a piece of it. The
// picture is a framed box: its left and right edges keep their own width and only its middle is
// stretched, or a wide table would widen each edge column of the frame into a bar.
void CZorvTesra_SummaryContent::DrawClosingWindow(HDC dc, int left, int top, long long y) {
  const long long allLines =
      static_cast<long long>(m_rows.size()) * kLineHeight + (m_headerCells.empty() ? 0 : kLineHeight);
  if (y >= m_nContentHeight || y < allLines) return;
  HBITMAP closing = LibraryBitmap(kTableEnd);
  if (closing == nullptr) return;
  const int dx = -left, dy = -top;
  int closingWidth = 0, closingHeight = 0;
  BitmapSize(closing, &closingWidth, &closingHeight);
  const int x0 = dx, x1 = dx + m_nContentWidth, top0 = static_cast<int>(y) + dy;
  HDC source = CreateCompatibleDC(dc);
  if (source != nullptr) {
    HGDIOBJ old = SelectObject(source, closing);
    if (m_nContentWidth > 2 * kClosingEdge && closingWidth > 2 * kClosingEdge) {
      StretchBlt(dc, x0, top0, kClosingEdge, closingHeight, source, 0, 0, kClosingEdge, closingHeight, SRCCOPY);
      StretchBlt(dc, x0 + kClosingEdge, top0, m_nContentWidth - 2 * kClosingEdge, closingHeight, source, kClosingEdge,
                 0, closingWidth - 2 * kClosingEdge, closingHeight, SRCCOPY);
      StretchBlt(dc, x1 - kClosingEdge, top0, kClosingEdge, closingHeight, source, closingWidth - kClosingEdge, 0,
                 kClosingEdge, closingHeight, SRCCOPY);
    } else {
      StretchBlt(dc, x0, top0, m_nContentWidth, closingHeight, source, 0, 0, closingWidth, closingHeight, SRCCOPY);
    }
    SelectObject(source, old);
    DeleteDC(source);
  }
  DeleteObject(closing);
}

// Where the drawing does not reach (a notice article shorter than the pane) the pane shows navy.
void CZorvTesra_SummaryContent::Paint(HDC dc) {
  if (m_bWindowed) {
    // The pane's part of the table, from a buffer drawn round it; outside the table nothing is
    // copied, as the pane's part beyond a whole drawing's edge was not.
    const int offsetX = m_sweep.OffsetX(), offsetY = m_sweep.Offset();
    const int left = std::max(0, offsetX), top = std::max(0, offsetY);
    const int right = std::min(m_nContentWidth, offsetX + m_nViewWidth);
    const int bottom = std::min(m_nContentHeight, offsetY + m_nViewHeight);
    if (left >= right || top >= bottom) return;
    if (m_window.x < 0 || left < m_window.x || top < m_window.y || right > m_window.x + m_back.Width() ||
        bottom > m_window.y + m_back.Height()) {
      // Centred on the pane as far as the table allows.
      const int x = Clamp(left - (m_back.Width() - (right - left)) / 2, 0, m_nContentWidth - m_back.Width());
      const int y = Clamp(top - (m_back.Height() - (bottom - top)) / 2, 0, m_nContentHeight - m_back.Height());
      DrawTableWindow(x, y);
    }
    BitBlt(dc, left - offsetX, top - offsetY, right - left, bottom - top, m_back.GetDC(), left - m_window.x,
           top - m_window.y, SRCCOPY);
    return;
  }
  if (m_back.Width() < m_nViewWidth || m_back.Height() < m_nViewHeight) {
    const RECT all{0, 0, m_nViewWidth, m_nViewHeight};
    FillSolid(dc, all, kNavyBackground);
  }
  const int w = std::min(m_nViewWidth, m_back.Width()), h = std::min(m_nViewHeight, m_back.Height());
  m_back.PaintTo(dc, m_sweep.OffsetX(), m_sweep.Offset(), w, h);
}

void CZorvTesra_SummaryContent::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  KeepPortraitOnActivate(m_hWnd, state, other != nullptr);
  Default();
}

void CZorvTesra_SummaryContent::DestroyView() {
  m_font.DeleteObject();
  m_back.Free();
  m_headerCells.clear();
  m_rows.clear();
  DebugTrace(u"[CZorvTesra_SummaryContent] OnDestroy()_Complete \r\n");
}
