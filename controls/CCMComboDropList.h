// The combo box's drop-down list: a pop-up dialog of rows 60 pixels high, at most five visible,
// scrolled by dragging and flicking. The row that is pressed (at first the combo box's choice) is
// drawn on the selected row picture. A tap that goes down and up on the same row chooses it;
// deactivation, WM_ZT_CLOSEDROPLIST and the commands 0x10000001 and 0x10000002 close the list
// without a choice. Either way the list only posts WM_ZT_DROPLISTSELECT to its combo box
// (wParam 1 and the row identifier for a choice, 0 and 0 without one); the combo box destroys
// and deletes it.
//
// The rows in view (and a row or two beyond) are drawn as they are shown, into a buffer of about
// the visible height, so a list of any length reaches its last row.
//
// The row pictures are lent by the combo box and never freed here.
#pragma once

#include <vector>

#include "CCMScrollingView.h"

class CCMComboDropList : public CCMScrollingDlg {
 public:
  static constexpr int kRowHeight = 60;
  static constexpr int kVisibleRows = 5;
  static constexpr int kTextChars = 256;
  static int VisibleHeightFor(int rows) { return (rows < kVisibleRows ? rows : kVisibleRows) * kRowHeight; }

  CCMComboDropList(CWnd* combo, int32_t selected);
  ~CCMComboDropList() override;

  void SetRowImages(HBITMAP normal, HBITMAP selected);
  void AddRow(int32_t id, LPCWSTR text);
  // Places the list on top at (left, top) in screen coordinates, width wide and as high as its
  // visible rows, shows it, brings it to the foreground, draws it and readies the scrolling.
  void Position(int left, int top, int width);

  int RowCount() const { return static_cast<int>(m_rows.size()); }
  int ContentHeight() const { return m_nContentHeight; }
  int VisibleHeight() const { return m_nVisibleHeight; }
  int32_t PressedRow() const { return m_nPressed; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg LRESULT OnCloseDropList(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  struct Row {
    int32_t id;
    RECT rect;  // content coordinates
    WCHAR text[kTextChars];
  };

  void Paint(HDC dc) override;
  void OnPress(CPoint point) override;
  void OnTap(CPoint point) override;
  void DestroyView() override;

  void Render();
  void DrawPiece(HDC dc, int top, int bottom, int dy) override;
  int32_t HitRow(CPoint point) const;  // the row identifier, or -1
  void Close();                        // tells the combo box: no choice

  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nWidth = 0;
  std::vector<Row> m_rows;
  HWND m_hCombo = nullptr;
  CFont m_font;
  int32_t m_nPressed = -1;  // the combo box's choice when opened; -1 none
  int m_nVisibleHeight = 0;
  int m_nContentHeight = 0;
  HBITMAP m_hRowNormal = nullptr;
  HBITMAP m_hRowSelected = nullptr;
};
