// The touch list the list screens stand on: rows of up to ten typed cells (texts, two-line
// wrapped texts, pictures), copied to the window at the scroll offset from a back buffer. The pen
// drags and flicks it as every scrolling view (CCMScrollingView); a tap on a row posts
// WM_ZT_LISTCLICK (row index) to the parent; a long press selects the row and shows it pressed,
// with a ticker over a text that does not fit.
//
// Screens add every row before Create: the rows are taken in while the window is created, and
// later rows only when something renders again (a selection change). The list's picture is the
// content with one visible height of margin above and below; only the part in view and a few
// rows beyond are drawn, into the ring of a ScrollBand, as they come into view.
//
// The kinds of cell (ListCellType) are described beside the type below; ListRow fills a row's
// cells by name, in drawing order.
#pragma once

#include <string>
#include <vector>

#include "CCMScrollingView.h"
#include "CWEFlowText.h"

constexpr int kListCells = 10;
constexpr int kListTextChars = 512;  // with the terminator: longer texts are cut

// What a cell shows. The values are the numbers AddItem and SetItemCell take.
enum class ListCellType : UINT {
  // text1 in attr1, one line centred vertically, up to the next cell of the row (the last one to
  // the margin), cut there with an ellipsis. In a list of fitted cells, param1 (non-zero) names
  // the set of texts it shares one size with over all rows, and param2 DT_CENTER centres it.
  Text = 0,
  // text1 in attr1 and text2 in attr2, top-aligned, cut with an ellipsis
  TextPair = 1,
  // text1 in attr1 word-wrapped over at most two lines, centred vertically
  Wrapped = 2,
  // text1 stored, not drawn
  Stored = 3,
  // a picture: the file text1 when given, else library picture param1 (a sport pictogram
  // 30400..30514 shows its selected form param1 + 100 on the selected row), centred vertically
  Picture = 4,
  // a button picture param1 (param2 while its row is pressed), centred vertically
  Button = 5,
  // library picture param1 at the row's top; a row holding one ends the search for a tapped row
  TopPicture = 6,
};

struct ListCell {
  ListCellType type;
  UINT param1;
  UINT param2;
  int x;  // 0: the cell is not drawn
  // The texts take the room they need, up to kListTextChars - 1 units.
  std::u16string text1;
  COLORREF attr1;
  std::u16string text2;
  COLORREF attr2;
};

struct ListItem {
  UINT index;
  ListCell cells[kListCells];
  RECT rowRect;     // content coordinates
  RECT buttonRect;  // the Button cell's area
};

class CCMListCtrl : public CCMScrollingWnd {
  DECLARE_DYNAMIC(CCMListCtrl)

 public:
  enum Mode { kModeNormal = 0, kModeMarker = 1, kModeButtons = 2, kModeNoPenUp = 3 };
  static constexpr int kMaxListHeight = 653;
  // Rows beyond this many are refused like rows that cannot be allocated; no screen comes near.
  static constexpr int kMaxRows = 1000;

  CCMListCtrl();
  ~CCMListCtrl() override;

  void Init();
  void SetRowHeight(int height) { m_nRowHeight = height; }
  void SetWidth(int width) { m_nRowWidth = width; }
  // Appends a row with no cell filled (its index is the row count so far): its index, or -1 when
  // the row cannot be made. ListRow builds on it.
  int AddRow();
  // Appends a row and fills one of its cells; the row number argument is not used. The type is a
  // ListCellType's number. Null when the row cannot be made.
  POSITION AddItem(UINT type, int row, int cell, int x, LPCWSTR text1, COLORREF attr1, LPCWSTR text2,
                   COLORREF attr2, UINT param1, UINT param2);
  // Fills a cell of an existing row; nothing when there is no such row or cell.
  void SetItemCell(UINT type, int rowIndex, int cell, int x, LPCWSTR text1, COLORREF attr1, LPCWSTR text2,
                   COLORREF attr2, UINT param1, UINT param2);
  // extra + the rows' height (and a picture row's extra height), at most 653.
  int GetListHeight(int extra) const;
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);

  // Operations no screen uses so far.
  void SetMode(int mode) { m_nMode = mode; }
  // A table of short values (counts, ranks): a text cell wider than its column is drawn smaller
  // before it is cut with an ellipsis.
  void SetFitCells(BOOL fit) { m_bFitCells = fit; }
  void SetSelectedRow(int row) { m_nSelected = row; }
  void SetMarker(int x, UINT picture);
  void SetRowButton(int x, UINT picture);
  void SetBackground(HBITMAP bitmap);  // kept (the list owns it), not drawn
  POSITION AddPictureRow(int x, UINT picture);
  void RemoveRow(int index);
  int GetRowCount() const { return static_cast<int>(m_rows.GetCount()); }
  ListItem* GetRow(int index) const;

  int GetSelectedRow() const { return m_nSelected; }
  int GetScrollOffset() const { return m_sweep.Offset(); }
  int GetContentHeight() const { return m_nContentHeight; }
  BOOL IsFlowTextRunning() const { return m_bFlowRunning; }

 protected:
  afx_msg LRESULT OnPageKept(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  static constexpr int kNormal = -1;
  static constexpr int kPressed = 1;

  void CreateView() override;
  int PullLimit() const override;
  void OnPenDown(CPoint point) override;
  void OnHold(CPoint point) override;
  bool OnPenUp(CPoint point) override;
  void OnTap(CPoint point) override;
  void DestroyView() override;

  ListItem* NewRow();
  POSITION AppendRow();  // a new empty row at the end; null when it cannot be made
  void FillCell(ListItem* row, ListCellType type, int cell, int x, LPCWSTR text1, COLORREF attr1, LPCWSTR text2,
                COLORREF attr2, UINT param1, UINT param2);
  void PlaceRow(ListItem* row) const;
  // A row as the last rendering took it in, and the rows of content its drawing can touch.
  struct RowInk {
    const ListItem* row;
    int top;
    int bottom;
  };

  void Render(int look);
  void MeasureRows(HDC dc, const std::vector<const ListItem*>& rows);
  RowInk MeasureRow(HDC dc, const ListItem& row) const;
  void StartPressedTicker(HDC dc);
  void DrawPiece(HDC dc, int top, int bottom, int dy) override;
  void DrawRow(HDC dc, const ListItem& row, int dy);
  void DrawTextCell(HDC dc, const ListItem& row, const ListCell& cell, const RECT& rowRect);
  int SetCellHeight(HDC dc, UINT set);
  void DrawWrappedCell(HDC dc, const ListItem& row, const ListCell& cell, const RECT& rowRect);
  void DrawPictureCell(HDC dc, const ListCell& cell, const RECT& rowRect, bool selected);
  void StartFlowText(const RECT& rect, LPCWSTR text);
  void StopFlowText();
  int RowAt(POINT contentPoint) const;
  void FreeRows();

  CFont m_font;
  CPtrList m_rows;
  // The same rows by index, so that filling a cell of row n does not walk the list from its head.
  std::vector<ListItem*> m_rowAt;
  CWEFlowText m_flowText;
  BOOL m_bFlowRunning = FALSE;
  BOOL m_bFitCells = FALSE;
  // The cell height of each set of fitted texts (by set number), worked out on the first paint
  // after the rows changed.
  std::vector<std::pair<UINT, int>> m_setHeights;
  bool m_bSetHeightsKnown = false;
  int m_nMode = kModeNormal;
  int m_nRowHeight = 0;
  int m_nRowWidth = 0;
  int m_nContentHeight = 0;
  int m_nSelected = -1;
  int m_nSelectedBeforeTap = -1;
  BOOL m_bTapPending = FALSE;  // a tap chose a row and its page has not replaced the screen yet
  int m_nMarkerX = 0;
  UINT m_nMarkerPicture = 0;
  int m_nButtonX = 0;
  int m_nButtonWidth = 0;
  int m_nButtonHeight = 0;
  int m_nClientWidth = 0;
  int m_nClientHeight = 0;
  int m_nExtraHeight = 0;
  // The picture as the last rendering took it in (the band holds it): its rows, with the look and
  // selection.
  std::vector<RowInk> m_ink;
  int m_nLook = kNormal;
  int m_nDrawnSelected = -1;
  HBITMAP m_hBackground = nullptr;
};

// One row of a list, filled cell by cell in drawing order:
//   ListRow(list).Picture(kFlagX, flag).Text(kCodeX, code, kWhite);
// The row is appended when the builder is made; each call fills the next cell, or the one At
// names. When the row cannot be made (Made() is false) the calls fill nothing.
class ListRow {
 public:
  explicit ListRow(CCMListCtrl& list) : m_list(list), m_row(list.AddRow()) {}

  bool Made() const { return m_row >= 0; }
  int Index() const { return m_row; }

  // The next call fills this cell (0..9) instead of the one after the last.
  ListRow& At(int cell) {
    m_next = cell;
    return *this;
  }
  ListRow& Text(int x, LPCWSTR text, COLORREF color) { return Fill(ListCellType::Text, x, text, color); }
  // A text of a list of fitted cells that shares one size with the texts of the same set (1, 2 ...)
  // in every row: the largest at which all of them fit their cells. `align` DT_LEFT or DT_CENTER.
  ListRow& SetText(int x, LPCWSTR text, COLORREF color, UINT set, UINT align = DT_LEFT) {
    return Fill(ListCellType::Text, x, text, color, nullptr, 0, set, align);
  }
  ListRow& TextPair(int x, LPCWSTR upper, COLORREF upperColor, LPCWSTR lower, COLORREF lowerColor) {
    return Fill(ListCellType::TextPair, x, upper, upperColor, lower, lowerColor);
  }
  ListRow& Wrapped(int x, LPCWSTR text, COLORREF color) { return Fill(ListCellType::Wrapped, x, text, color); }
  ListRow& Stored(int x, LPCWSTR text) { return Fill(ListCellType::Stored, x, text); }
  ListRow& Picture(int x, UINT picture) { return Fill(ListCellType::Picture, x, nullptr, 0, nullptr, 0, picture); }
  // A picture file (device path); a missing or unreadable file leaves the cell empty.
  ListRow& PictureFile(int x, LPCWSTR path) { return Fill(ListCellType::Picture, x, path); }
  ListRow& Button(int x, UINT picture, UINT pressed) {
    return Fill(ListCellType::Button, x, nullptr, 0, nullptr, 0, picture, pressed);
  }
  ListRow& TopPicture(int x, UINT picture) {
    return Fill(ListCellType::TopPicture, x, nullptr, 0, nullptr, 0, picture);
  }

 private:
  ListRow& Fill(ListCellType type, int x, LPCWSTR text1, COLORREF attr1 = 0, LPCWSTR text2 = nullptr,
                COLORREF attr2 = 0, UINT param1 = 0, UINT param2 = 0);

  CCMListCtrl& m_list;
  int m_row;
  int m_next = 0;
};
