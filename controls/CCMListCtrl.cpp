#include "CCMListCtrl.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "CImageLibrary.h"
#include "ControlKit.h"
#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "ProcessState.h"
#include "ScrollPane.h"
#include "pal/shellops.h"
#include "pal/trace.h"
#include "pal/wstr.h"

namespace {

constexpr COLORREF kSelectedFill = RGB(255, 255, 255);
constexpr COLORREF kLine = RGB(0, 0, 0);
constexpr COLORREF kTransparentKey = RGB(255, 0, 255);
constexpr int kTextMargin = 20;     // cells end this far before the row's right edge
constexpr int kColumnGap = 6;       // a text cell ends this far before the next cell of its row
constexpr UINT kFlowTextId = 6667;
constexpr int kFlowTextSpeed = 5;
constexpr UINT kSportFirst = 30400, kSportLast = 30514, kSportSelected = 100;
constexpr UINT kOneLineCentred = DT_SINGLELINE | DT_VCENTER;                      // 0x24
constexpr UINT kOneLineCentredCut = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;  // 0x8024
constexpr UINT kTopCut = DT_END_ELLIPSIS;                                          // 0x8000
constexpr UINT kLastLineCut = DT_WORDBREAK | DT_END_ELLIPSIS;  // one line kept, then "..."

// Row coordinates stay far from the ends of int, so sums of them cannot overflow.
int ClampInt(long long v) {
  return static_cast<int>(v < INT_MIN / 2 ? INT_MIN / 2 : (v > INT_MAX / 2 ? INT_MAX / 2 : v));
}

// The text, cut after kListTextChars - 1 units; a null text is empty.
void CopyText(std::u16string& field, LPCWSTR text) {
  size_t n = 0;
  if (text != nullptr)
    while (n + 1 < static_cast<size_t>(kListTextChars) && text[n] != 0) ++n;
  field.assign(text != nullptr ? text : u"", n);
}

// A bitmap at its own size at x, centred vertically in the row; the bitmap is deleted.
void DrawCentred(HDC dc, HBITMAP bitmap, int x, const RECT& row) {
  int w = 0, h = 0;
  if (BitmapSize(bitmap, &w, &h)) DrawBitmap(dc, x, row.top + (row.bottom - row.top - h) / 2, 0, 0, bitmap);
  if (bitmap != nullptr) DeleteObject(bitmap);
}

// The lines the text needs in the rectangle's width, in the size wrapped text is drawn in there.
int LinesIn(HDC dc, const RECT& rect, const WCHAR* text) {
  const int cell = PalWrappedCellHeight(dc, text, -1, rect.right - rect.left);
  if (cell <= 0) return 0;
  RECT measured{rect.left, 0, rect.right, 0};
  DrawText(dc, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK);
  return std::max(1, static_cast<int>(measured.bottom / cell));
}

// Up to maxLines lines of the wrapped text, centred as a block in the rectangle, in the size
// wrapped text takes there (smaller, where its longest word needs it). When the text needs more
// lines, the last allowed one shows the rest of its paragraph cut with an ellipsis; nothing is
// drawn below the last allowed line.
void DrawWrappedText(HDC dc, const RECT& rect, int maxLines, const WCHAR* text) {
  if (maxLines <= 0 || text == nullptr) return;
  const int cell = PalWrappedCellHeight(dc, text, -1, rect.right - rect.left);
  if (cell <= 0) return;
  // Room for maxLines lines of the cell height and not one more; lines a fallback face makes
  // taller may take the rest of it.
  int height = std::min<int>(rect.bottom - rect.top, (maxLines + 1) * cell - 1);
  // An even margin, so the block lands where centring it in the whole rectangle would put it.
  if ((rect.bottom - rect.top - height) % 2 != 0) --height;
  const int top = rect.top + (rect.bottom - rect.top - height) / 2;
  RECT box{rect.left, top, rect.right, top + height};
  DrawText(dc, text, -1, &box, kLastLineCut | DT_VCENTER);
}

// A text cell ends where the next cell of its row starts (the last one at the margin); `last` says
// whether it is the last one.
RECT TextCellRect(const ListItem& row, const ListCell& cell, const RECT& r, bool* last = nullptr) {
  RECT at{cell.x, r.top, r.right - kTextMargin, r.bottom};
  if (last != nullptr) *last = true;
  for (const ListCell& next : row.cells) {
    if (next.x > cell.x && next.x - kColumnGap < at.right) {
      at.right = std::max<LONG>(cell.x, next.x - kColumnGap);
      if (last != nullptr) *last = false;
    }
  }
  return at;
}

bool HasPictureAtTop(const ListItem& row) {
  for (const ListCell& cell : row.cells) {
    if (cell.type == ListCellType::TopPicture) return true;
  }
  return false;
}

}  // namespace

ListRow& ListRow::Fill(ListCellType type, int x, LPCWSTR text1, COLORREF attr1, LPCWSTR text2, COLORREF attr2,
                       UINT param1, UINT param2) {
  m_list.SetItemCell(static_cast<UINT>(type), m_row, m_next++, x, text1, attr1, text2, attr2, param1, param2);
  return *this;
}

IMPLEMENT_DYNAMIC(CCMListCtrl, CWnd)

BEGIN_MESSAGE_MAP(CCMListCtrl, CCMScrollingWnd)
  ON_MESSAGE(WM_ZT_PAGEKEPT, &CCMListCtrl::OnPageKept)
END_MESSAGE_MAP()

// ---- creation ------------------------------------------------------------------------------------

CCMListCtrl::CCMListCtrl()
    : CCMScrollingWnd({.holds = true,
                       .bandKey = kTransparentKey,
                       .penPathFailTrace = u"[Tesra][CCMListCtrl]Mouse Move Fail !!\n"}),
      m_rows(10) {}

CCMListCtrl::~CCMListCtrl() {
  FreeRows();
  if (m_hBackground != nullptr) DeleteObject(m_hBackground);
}

void CCMListCtrl::Init() {
  m_nMode = kModeNormal;
  m_nRowHeight = 0;
  m_nContentHeight = 0;
  m_nSelected = -1;
  m_nMarkerX = 0;
  m_nMarkerPicture = 0;
  m_nExtraHeight = 0;
  m_bFlowRunning = FALSE;
}

BOOL CCMListCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  m_nClientWidth = rect.right - rect.left > 0 ? rect.right - rect.left : 0;
  m_nClientHeight = rect.bottom - rect.top > 0 ? rect.bottom - rect.top : 0;
  return CWnd::Create(ControlWindowClass(), u"CMLISTCTRL", style, rect, parent, id);
}

void CCMListCtrl::CreateView() {
  if (m_font.GetSafeHandle() == nullptr) {
    m_font.CreateFont(28, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 3, 2, 1, 0x22, u"Tahoma");
  }
  Render(kNormal);
  // A list that could not be drawn does not scroll either.
  ReadyScrolling(m_nClientWidth, m_band.IsReady() ? m_nContentHeight : 0, m_nClientHeight);
}

// ---- rows ----------------------------------------------------------------------------------------

ListItem* CCMListCtrl::NewRow() {
  if (m_rows.GetCount() >= kMaxRows) return nullptr;
  ListItem* row = new (std::nothrow) ListItem{};
  if (row == nullptr) return nullptr;
  row->index = static_cast<UINT>(m_rows.GetCount());
  PlaceRow(row);
  return row;
}

void CCMListCtrl::PlaceRow(ListItem* row) const {
  const long long top = static_cast<long long>(row->index) * m_nRowHeight;
  row->rowRect = RECT{0, ClampInt(top), m_nRowWidth, ClampInt(top + m_nRowHeight)};
}

POSITION CCMListCtrl::AppendRow() {
  ListItem* row = NewRow();
  if (row == nullptr) return nullptr;
  POSITION pos = m_rows.AddTail(row);
  m_rowAt.push_back(row);
  m_nContentHeight = row->rowRect.bottom;
  return pos;
}

int CCMListCtrl::AddRow() { return AppendRow() != nullptr ? GetRowCount() - 1 : -1; }

POSITION CCMListCtrl::AddItem(UINT type, int, int cell, int x, LPCWSTR text1, COLORREF attr1, LPCWSTR text2,
                              COLORREF attr2, UINT param1, UINT param2) {
  POSITION pos = AppendRow();
  if (pos != nullptr)
    FillCell(m_rowAt.back(), static_cast<ListCellType>(type), cell, x, text1, attr1, text2, attr2, param1, param2);
  return pos;
}

void CCMListCtrl::SetItemCell(UINT type, int rowIndex, int cell, int x, LPCWSTR text1, COLORREF attr1,
                              LPCWSTR text2, COLORREF attr2, UINT param1, UINT param2) {
  if (ListItem* row = GetRow(rowIndex))
    FillCell(row, static_cast<ListCellType>(type), cell, x, text1, attr1, text2, attr2, param1, param2);
}

void CCMListCtrl::FillCell(ListItem* row, ListCellType type, int cell, int x, LPCWSTR text1, COLORREF attr1,
                           LPCWSTR text2, COLORREF attr2, UINT param1, UINT param2) {
  PlaceRow(row);
  m_bSetHeightsKnown = false;
  // A cell index outside the row's ten cells fills nothing.
  if (cell >= 0 && cell < kListCells) {
    ListCell& c = row->cells[cell];
    c.type = type;
    c.x = x;
    switch (type) {
      case ListCellType::Text:
      case ListCellType::Wrapped:
      case ListCellType::Stored:
        CopyText(c.text1, text1);
        c.attr1 = attr1;
        c.param1 = type == ListCellType::Text ? param1 : 0;
        c.param2 = type == ListCellType::Text ? param2 : 0;
        break;
      case ListCellType::TextPair:
        CopyText(c.text1, text1);
        c.attr1 = attr1;
        CopyText(c.text2, text2);
        c.attr2 = attr2;
        break;
      case ListCellType::Picture:
        if (text1 != nullptr && text1[0] != 0) CopyText(c.text1, text1);
        c.param1 = param1;
        break;
      case ListCellType::Button: {
        c.param1 = param1;
        c.param2 = param2;
        const RECT& r = row->rowRect;
        row->buttonRect = RECT{m_nButtonX, r.top + (m_nRowHeight - m_nButtonHeight) / 2, m_nButtonX + m_nButtonWidth,
                               r.top + (m_nRowHeight + m_nButtonHeight) / 2};
        break;
      }
      case ListCellType::TopPicture: c.param1 = param1; break;
      default: break;
    }
  }
  m_nContentHeight = row->rowRect.bottom;
}

int CCMListCtrl::GetListHeight(int extra) const {
  const long long height =
      static_cast<long long>(extra) + m_rows.GetCount() * static_cast<long long>(m_nRowHeight) + m_nExtraHeight;
  return height > kMaxListHeight ? kMaxListHeight : static_cast<int>(height);
}

ListItem* CCMListCtrl::GetRow(int index) const {
  return index >= 0 && static_cast<size_t>(index) < m_rowAt.size() ? m_rowAt[static_cast<size_t>(index)] : nullptr;
}

void CCMListCtrl::SetMarker(int x, UINT picture) {
  m_nMarkerX = x;
  m_nMarkerPicture = picture;
}

void CCMListCtrl::SetRowButton(int x, UINT picture) {
  m_nButtonX = x;
  HBITMAP bitmap = LibraryBitmap(picture);
  if (!BitmapSize(bitmap, &m_nButtonWidth, &m_nButtonHeight)) m_nButtonWidth = m_nButtonHeight = 0;
  if (bitmap != nullptr) DeleteObject(bitmap);
}

void CCMListCtrl::SetBackground(HBITMAP bitmap) {
  if (m_hBackground != nullptr && m_hBackground != bitmap) DeleteObject(m_hBackground);
  m_hBackground = bitmap;
}

POSITION CCMListCtrl::AddPictureRow(int x, UINT picture) {
  POSITION pos = AddItem(static_cast<UINT>(ListCellType::TopPicture), 0, 0, x, nullptr, 0, nullptr, 0, picture, 0);
  if (pos == nullptr) return nullptr;
  const int height = g_pImageLibrary != nullptr ? g_pImageLibrary->GetImageHeight(picture, u"GIF") : 0;
  ListItem* row = static_cast<ListItem*>(m_rows.GetAt(pos));
  row->rowRect.bottom = ClampInt(static_cast<long long>(row->rowRect.top) + height);
  m_nExtraHeight = height - m_nRowHeight;
  m_nContentHeight = row->rowRect.bottom;
  return pos;
}

void CCMListCtrl::RemoveRow(int index) {
  POSITION pos = m_rows.FindIndex(index);
  if (pos == nullptr) return;
  const ListItem* removed = static_cast<ListItem*>(m_rows.GetAt(pos));
  std::vector<const ListItem*> taken;  // the rows the last rendering took in, but this one
  for (const RowInk& ink : m_ink)
    if (ink.row != removed) taken.push_back(ink.row);
  delete removed;
  m_rows.RemoveAt(pos);
  m_rowAt.erase(m_rowAt.begin() + index);
  // The rows after it move up one place.
  m_nContentHeight = 0;
  for (POSITION p = m_rows.GetHeadPosition(); p != nullptr;) {
    ListItem* row = static_cast<ListItem*>(m_rows.GetNext(p));
    if (static_cast<int>(row->index) > index) {
      --row->index;
      OffsetRect(&row->buttonRect, 0, -m_nRowHeight);
    }
    PlaceRow(row);
    m_nContentHeight = row->rowRect.bottom;
  }
  if (m_nSelected == index) m_nSelected = -1;
  if (m_nSelected > index) --m_nSelected;
  if (m_nDrawnSelected == index) m_nDrawnSelected = -1;
  if (m_nDrawnSelected > index) --m_nDrawnSelected;
  // The rows below it move up at their next drawing.
  if (HDC dc = m_band.GetDC()) {
    HGDIOBJ oldFont = SelectObject(dc, m_font.GetSafeHandle());
    MeasureRows(dc, taken);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    m_band.Forget();
    Invalidate(FALSE);
  } else {
    m_ink.clear();
  }
}

void CCMListCtrl::FreeRows() {
  m_ink.clear();
  m_bSetHeightsKnown = false;
  for (POSITION p = m_rows.GetHeadPosition(); p != nullptr;) delete static_cast<ListItem*>(m_rows.GetNext(p));
  m_rows.RemoveAll();
  m_rowAt.clear();
}

int CCMListCtrl::RowAt(POINT contentPoint) const {
  for (POSITION p = m_rows.GetHeadPosition(); p != nullptr;) {
    const ListItem* row = static_cast<const ListItem*>(m_rows.GetNext(p));
    if (PtInRect(&row->rowRect, contentPoint)) return static_cast<int>(row->index);
  }
  return -1;
}

// ---- drawing -------------------------------------------------------------------------------------

void CCMListCtrl::Render(int look) {
  m_nContentHeight = ClampScrollExtent(std::max(m_nContentHeight, m_nClientHeight));
  // Made once, for the content as it stands then: the ring of the list's picture.
  if (!m_band.IsReady() &&
      !m_band.Create(m_hWnd, m_nClientWidth, m_nClientHeight, m_nContentHeight, BandStep(m_nRowHeight, m_nClientHeight)))
    return;
  HDC dc = m_band.GetDC();
  m_nLook = look;
  m_nDrawnSelected = m_nSelected;
  HGDIOBJ oldFont = SelectObject(dc, m_font.GetSafeHandle());
  std::vector<const ListItem*> rows;
  rows.reserve(static_cast<size_t>(m_rows.GetCount()));
  for (POSITION p = m_rows.GetHeadPosition(); p != nullptr;) rows.push_back(static_cast<const ListItem*>(m_rows.GetNext(p)));
  MeasureRows(dc, rows);
  StartPressedTicker(dc);
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  // Nothing of the new look is drawn yet: the paint draws what comes into view.
  m_band.Forget();
  Invalidate(FALSE);
}

void CCMListCtrl::MeasureRows(HDC dc, const std::vector<const ListItem*>& rows) {
  m_ink.clear();
  m_ink.reserve(rows.size());
  for (const ListItem* row : rows) m_ink.push_back(MeasureRow(dc, *row));
}

// The rows of content a row's drawing can touch: its own, and beyond them where a picture is
// taller than the row or the two lines of a wrapped text are.
CCMListCtrl::RowInk CCMListCtrl::MeasureRow(HDC dc, const ListItem& row) const {
  const RECT& r = row.rowRect;
  const int rowHeight = r.bottom - r.top;
  RowInk ink{&row, r.top, r.bottom};
  auto take = [&ink](long long top, long long height) {
    ink.top = std::min(ink.top, ClampInt(top));
    ink.bottom = std::max(ink.bottom, ClampInt(top + height));
  };
  auto heightOf = [](HBITMAP bitmap) {
    int w = 0, h = 0;
    if (!BitmapSize(bitmap, &w, &h)) h = 0;
    if (bitmap != nullptr) DeleteObject(bitmap);
    return h;
  };
  auto takeCentred = [&](int h) { take(r.top + (rowHeight - h) / 2, h); };
  const bool selected = static_cast<int>(row.index) == m_nDrawnSelected;
  for (const ListCell& cell : row.cells) {
    if (cell.x == 0) continue;
    switch (cell.type) {
      case ListCellType::Wrapped: {
        const RECT cellRect{cell.x, r.top, r.right - kTextMargin, r.bottom};
        if (selected && m_nLook == kPressed && LinesIn(dc, cellRect, cell.text1.c_str()) < 2) break;
        SIZE extent{};
        GetTextExtentPoint32(dc, cell.text1.c_str(), static_cast<int>(cell.text1.size()), &extent);
        take(r.top + (rowHeight - 2 * extent.cy) / 2, 2LL * extent.cy);
        break;
      }
      case ListCellType::Picture:
        if (!cell.text1.empty()) {
          takeCentred(heightOf(Shell_LoadImageFile(cell.text1.c_str())));
        } else if (g_pImageLibrary != nullptr) {
          UINT id = cell.param1;
          if (selected && id >= kSportFirst && id <= kSportLast) id += kSportSelected;
          if (g_pImageLibrary->GetImageWidth(id, u"GIF") > 0) takeCentred(g_pImageLibrary->GetImageHeight(id, u"GIF"));
        }
        break;
      case ListCellType::Button: takeCentred(heightOf(LibraryBitmap(selected && m_nLook == kPressed ? cell.param2 : cell.param1))); break;
      case ListCellType::TopPicture: take(r.top, heightOf(LibraryBitmap(cell.param1))); break;
      default: break;
    }
  }
  if (selected && m_nMode == kModeMarker && m_nMarkerPicture != 0) takeCentred(heightOf(LibraryBitmap(m_nMarkerPicture)));
  return ink;
}

// A pressed row's text that does not fit runs as a ticker over its cell.
void CCMListCtrl::StartPressedTicker(HDC dc) {
  if (m_nLook != kPressed || m_nDrawnSelected < 0) return;
  const ListItem* row = GetRow(m_nDrawnSelected);
  if (row == nullptr) return;
  const RECT& r = row->rowRect;
  const int offset = m_sweep.Offset();
  const RECT onScreen{0, r.top - offset, r.right, r.bottom - offset - 1};
  for (const ListCell& cell : row->cells) {
    if (cell.x == 0) continue;
    if (cell.type == ListCellType::Text) {
      SIZE extent{};
      GetTextExtentPoint32(dc, cell.text1.c_str(), static_cast<int>(cell.text1.size()), &extent);
      if (extent.cx > r.right - cell.x - kTextMargin)
        StartFlowText(RECT{cell.x, onScreen.top, r.right - kTextMargin, onScreen.bottom}, cell.text1.c_str());
    } else if (cell.type == ListCellType::Wrapped) {
      if (LinesIn(dc, RECT{cell.x, r.top, r.right - kTextMargin, r.bottom}, cell.text1.c_str()) > 2)
        StartFlowText(RECT{cell.x, onScreen.top, r.right - kTextMargin, onScreen.bottom}, cell.text1.c_str());
    }
  }
}

// Draws the rows [top, bottom) of the content dy below their place: the line above the first
// row, and every row whose drawing reaches into them, in list order.
void CCMListCtrl::DrawPiece(HDC dc, int top, int bottom, int dy) {
  HGDIOBJ oldFont = SelectObject(dc, m_font.GetSafeHandle());
  if (top <= -1 && bottom > -1) FillSolid(dc, RECT{0, dy - 1, m_nClientWidth, dy}, kLine);
  for (const RowInk& ink : m_ink)
    if (ink.bottom > top && ink.top < bottom) DrawRow(dc, *ink.row, dy);
  if (oldFont != nullptr) SelectObject(dc, oldFont);
}

// The row drawn dy below its place in the content.
void CCMListCtrl::DrawRow(HDC dc, const ListItem& row, int dy) {
  RECT r = row.rowRect;
  OffsetRect(&r, 0, dy);
  const bool selected = static_cast<int>(row.index) == m_nDrawnSelected;
  if (selected) FillSolid(dc, r, kSelectedFill);
  for (const ListCell& cell : row.cells) {
    if (cell.x == 0) continue;
    switch (cell.type) {
      case ListCellType::Text: DrawTextCell(dc, row, cell, r); break;
      case ListCellType::TextPair: {
        RECT at{cell.x, r.top, r.right - kTextMargin, r.bottom};
        SetTextColor(dc, cell.attr1);
        DrawText(dc, cell.text1.c_str(), -1, &at, kTopCut);
        SetTextColor(dc, cell.attr2);
        DrawText(dc, cell.text2.c_str(), -1, &at, kTopCut);
        break;
      }
      case ListCellType::Wrapped: DrawWrappedCell(dc, row, cell, r); break;
      case ListCellType::Picture:
      case ListCellType::Button:
      case ListCellType::TopPicture:
        DrawPictureCell(dc, cell, r, selected && (cell.type != ListCellType::Button || m_nLook == kPressed));
        break;
      default: break;
    }
  }
  if (selected && m_nMode == kModeMarker && m_nMarkerPicture != 0) {
    DrawCentred(dc, LibraryBitmap(m_nMarkerPicture), m_nMarkerX, r);
  }
  FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, kLine);
}

// A text cell ends where the next cell of its row starts (the last one at the margin) and is cut
// there with an ellipsis, so it never runs under that cell; in a list of fitted cells it is drawn
// smaller first. The last cell drawn pressed is drawn whole for the ticker to take over.
void CCMListCtrl::DrawTextCell(HDC dc, const ListItem& row, const ListCell& cell, const RECT& r) {
  const bool selected = static_cast<int>(row.index) == m_nDrawnSelected;
  bool last = true;
  RECT at = TextCellRect(row, cell, r, &last);
  SetTextColor(dc, selected ? RGB(0, 0, 0) : cell.attr1);
  if (m_bFitCells)
    DrawFittedText(dc, cell.text1.c_str(), at, (cell.param2 & DT_CENTER) | DT_VCENTER,
                   cell.param1 != 0 ? SetCellHeight(dc, cell.param1) : 0);
  else
    DrawText(dc, cell.text1.c_str(), -1, &at,
             last && selected && m_nLook == kPressed ? kOneLineCentred : kOneLineCentredCut);
}

// The cell height every text of the set is drawn in: the largest at which all of them fit.
int CCMListCtrl::SetCellHeight(HDC dc, UINT set) {
  if (!m_bSetHeightsKnown) {
    m_setHeights.clear();
    for (POSITION p = m_rows.GetHeadPosition(); p != nullptr;) {
      const ListItem* row = static_cast<const ListItem*>(m_rows.GetNext(p));
      for (const ListCell& cell : row->cells) {
        if (cell.x == 0 || cell.type != ListCellType::Text || cell.param1 == 0) continue;
        const int height = FittedTextHeight(dc, cell.text1.c_str(), TextCellRect(*row, cell, row->rowRect));
        auto known = std::find_if(m_setHeights.begin(), m_setHeights.end(),
                                  [&](const std::pair<UINT, int>& s) { return s.first == cell.param1; });
        if (known == m_setHeights.end()) m_setHeights.emplace_back(cell.param1, height);
        else known->second = std::min(known->second, height);
      }
    }
    m_bSetHeightsKnown = true;
  }
  for (const auto& [number, height] : m_setHeights)
    if (number == set) return height;
  return 0;
}

void CCMListCtrl::DrawWrappedCell(HDC dc, const ListItem& row, const ListCell& cell, const RECT& r) {
  const bool selected = static_cast<int>(row.index) == m_nDrawnSelected;
  SetTextColor(dc, selected ? RGB(0, 0, 0) : cell.attr1);
  DrawWrappedText(dc, RECT{cell.x, r.top, r.right - kTextMargin, r.bottom}, 2, cell.text1.c_str());
}

// selected: the row is the selected one (a picture), or it is drawn pressed (a button).
void CCMListCtrl::DrawPictureCell(HDC dc, const ListCell& cell, const RECT& r, bool selected) {
  if (cell.type == ListCellType::TopPicture) {
    HBITMAP bitmap = LibraryBitmap(cell.param1);
    DrawBitmap(dc, cell.x, r.top, 0, 0, bitmap);
    if (bitmap != nullptr) DeleteObject(bitmap);
    return;
  }
  if (cell.type == ListCellType::Button) {
    DrawCentred(dc, LibraryBitmap(selected ? cell.param2 : cell.param1), cell.x, r);
    return;
  }
  if (!cell.text1.empty()) {
    DrawCentred(dc, Shell_LoadImageFile(cell.text1.c_str()), cell.x, r);
    return;
  }
  if (g_pImageLibrary == nullptr) return;
  UINT id = cell.param1;
  if (selected && id >= kSportFirst && id <= kSportLast) id += kSportSelected;
  const int w = g_pImageLibrary->GetImageWidth(id, u"GIF");
  const int h = g_pImageLibrary->GetImageHeight(id, u"GIF");
  if (w <= 0 || h <= 0) return;
  const int top = r.top + (r.bottom - r.top - h) / 2;
  const RECT at{cell.x, top, cell.x + w, top + h};
  g_pImageLibrary->DrawImage(dc, &at, id, u"GIF");
}

// ---- ticker --------------------------------------------------------------------------------------

void CCMListCtrl::StartFlowText(const RECT& rect, LPCWSTR text) {
  StopFlowText();
  if (!m_flowText.Create(rect, this, kFlowTextId, WS_CHILD | WS_VISIBLE)) return;
  FlowTextStyle style{u"Tahoma", u"Tahoma", 28, 28, FW_NORMAL, FW_NORMAL, RGB(0, 0, 0), RGB(0, 0, 0), 0};
  m_flowText.SetStyle(style);
  m_flowText.SetText(text);
  m_flowText.SetBackgroundColor(RGB(255, 255, 255));
  m_flowText.StartThread();
  m_flowText.SetSpeed(kFlowTextSpeed);
  m_flowText.Resume();
  m_bFlowRunning = TRUE;
}

void CCMListCtrl::StopFlowText() {
  if (m_flowText.GetSafeHwnd() != nullptr) {
    m_flowText.Pause(FALSE);
    m_flowText.DestroyWindow();
  }
  m_bFlowRunning = FALSE;
}

// ---- pen -----------------------------------------------------------------------------------------

// Rows are added and removed after scrolling was readied: the content is pulled as it stands.
int CCMListCtrl::PullLimit() const { return m_band.IsReady() ? m_nContentHeight : 0; }

// A row button shows pressed at once; a ticker stops at the touch.
void CCMListCtrl::OnPenDown(CPoint point) {
  if (m_nMode == kModeButtons) {
    const POINT content{point.x, point.y + m_sweep.Offset()};
    for (POSITION p = m_rows.GetHeadPosition(); p != nullptr;) {
      const ListItem* row = static_cast<const ListItem*>(m_rows.GetNext(p));
      if (!PtInRect(&row->buttonRect, content)) continue;
      m_nSelected = static_cast<int>(row->index);
      Render(kPressed);
      UpdateWindow();
    }
  }
  StopFlowText();
}

// A long press selects the row and shows it pressed.
void CCMListCtrl::OnHold(CPoint point) {
  const int row = RowAt(POINT{point.x, point.y + m_sweep.Offset()});
  if (row < 0) return;
  m_nSelected = row;
  Render(kPressed);
  UpdateWindow();
}

bool CCMListCtrl::OnPenUp(CPoint) {
  if (m_nMode == kModeNoPenUp) return false;
  if (m_nMode == kModeButtons) Render(kNormal);
  return true;
}

// A tap on a row (a row button in that mode) tells the parent; a picture at the top of a row
// ends the search.
void CCMListCtrl::OnTap(CPoint point) {
  const POINT content{point.x, point.y + m_sweep.Offset()};
  for (POSITION p = m_rows.GetHeadPosition(); p != nullptr;) {
    const ListItem* row = static_cast<const ListItem*>(m_rows.GetNext(p));
    if (HasPictureAtTop(*row)) return;
    const int index = static_cast<int>(row->index);
    if (m_nMode == kModeButtons) {
      if (!PtInRect(&row->buttonRect, content)) continue;
    } else {
      if (!PtInRect(&row->rowRect, content)) continue;
      if (!m_bTapPending) m_nSelectedBeforeTap = m_nSelected;
      m_bTapPending = TRUE;
      m_nSelected = index;
      Render(kNormal);
      UpdateWindow();
    }
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_ZT_LISTCLICK, index, 0);
    return;
  }
}

// The tapped row's page showed no screen: the row goes back to how it looked before the tap.
LRESULT CCMListCtrl::OnPageKept(WPARAM, LPARAM) {
  if (!m_bTapPending) return 0;
  m_bTapPending = FALSE;
  m_nSelected = m_nSelectedBeforeTap;
  Render(kNormal);
  Invalidate(FALSE);
  return 0;
}

// ---- teardown ------------------------------------------------------------------------------------

void CCMListCtrl::DestroyView() {
  StopFlowText();
  m_font.DeleteObject();
  if (m_hBackground != nullptr) DeleteObject(m_hBackground);
  m_hBackground = nullptr;
  FreeRows();
  DebugTrace(u"[CCMListCtrl] OnDestroy()_Complete() \r\n");
}
