// The content pane of the summary screen, the program's two-axis scrolling view: the summary of
// one competition unit, either an article of six labelled fields or a results table of header
// cells and rows, dragged and flicked in both directions. An article is drawn once into a back
// buffer larger than the pane; a table, which can be far larger, is drawn round the pane into a
// buffer a little larger than the pane. Its screen hands it the unit's record before Create.
//
// Only a table's first 100 columns take part, a column is at most 4096 pixels wide, and the
// offsets never leave the drawing.
#pragma once

#include <string>
#include <vector>

#include "CBackBuffer.h"
#include "CCMScrollingView.h"

class CZorvTesra_SummaryContent : public CCMScrollingWnd {
 public:
  enum Mode { kArticle = 0, kTable = 1, kNothing = 2 };
  static constexpr int kMaxColumns = 100;
  static constexpr int kMaxColumnWidth = 4096;

  CZorvTesra_SummaryContent() : CCMScrollingWnd({.axes = DragGesture::kBothAxes}) {}

  // An article: its six fields (discipline, event, unit, date, status, venue), and the notice
  // shown instead when all of them are empty.
  void SetArticle(const LPCWSTR (&fields)[6], LPCWSTR notice);
  // A results table: its header cells and its rows (WCHAR texts, a row's cells each followed by
  // ';'), and the notice shown when it has no header. Empty texts are left out.
  void SetTable(const CPtrList& headerCells, const CPtrList& rows, LPCWSTR notice);

  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);

  // The n-th header cell (empty when there is none) and the n-th row's cells (none when absent).
  std::u16string HeaderCell(size_t n) const { return n < m_headerCells.size() ? m_headerCells[n] : std::u16string(); }
  std::vector<std::u16string> Row(size_t n) const { return n < m_rows.size() ? m_rows[n] : std::vector<std::u16string>(); }

  int GetMode() const { return m_nMode; }
  int ContentWidth() const { return m_nContentWidth; }
  int ContentHeight() const { return m_nContentHeight; }
  int ColumnWidth(int column) const { return column >= 0 && column < kMaxColumns ? m_nColumnWidth[column] : 0; }
  int OffsetX() const { return m_sweep.OffsetX(); }
  int OffsetY() const { return m_sweep.Offset(); }

 protected:
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  DECLARE_MESSAGE_MAP()

 private:
  void CreateView() override;
  void Paint(HDC dc) override;
  void DestroyView() override;

  void MeasureContent();
  void LayOutColumns();
  void DrawArticle();
  void DrawTable();
  void DrawTableWindow(int left, int top);
  void DrawNoticeWindow(HDC dc, int dx, int dy);
  long long DrawHeaderWindow(HDC dc, int left, int top);
  long long DrawRowsWindow(HDC dc, int left, int top, long long y);
  void DrawClosingWindow(HDC dc, int left, int top, long long y);
  void DrawCell(HDC dc, const RECT& rect, const std::u16string& text, UINT format);
  int TextWidth(const std::u16string& text);

  int m_nContentHeight = 0;
  int m_nContentWidth = 0;
  int m_nViewHeight = 0;
  int m_nViewWidth = 0;
  CFont m_font;
  // An article's whole drawing, or the part of a table round the pane (m_bWindowed) whose corner
  // in the table is m_window.
  CBackBuffer m_back;
  BOOL m_bWindowed = FALSE;
  CPoint m_window{-1, -1};
  int m_nMode = kNothing;
  std::vector<std::u16string> m_headerCells;
  std::vector<std::vector<std::u16string>> m_rows;
  int m_nColumnWidth[kMaxColumns] = {};
  // The article's fields: discipline, event, unit, date, status, venue.
  std::u16string m_article[6];
  std::u16string m_notice;
};
