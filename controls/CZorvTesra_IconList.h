// A scrolling grid of pictures with a caption under each: the country list (flags, four columns)
// and the sports screen (sport pictures, three columns). The icons in view (and a row or two
// beyond) are drawn as they are shown, into a buffer of about the view's size; the grid scrolls by dragging and flicking, and a tap on an icon's picture selects it and
// posts WM_ZT_ICONCLICK (its 0-based position) to the parent. A long press does nothing.
//
// Style 0: three columns of 108 x 108 pictures; the selected icon shows its selected picture.
// Style 1: four columns of 72 x 48 pictures; the selected icon is framed by picture 24003.
#pragma once

#include <memory>
#include <vector>

#include "CCMScrollingView.h"

struct IconItem {
  static constexpr int kCaptionChars = 512;
  uint32_t index = 0;            // position in the grid
  UINT picture = 0;
  UINT selectedPicture = 0;      // style 0 only; 0 when not used
  WCHAR caption[kCaptionChars] = {};
  RECT cell{};                   // the picture's rectangle in content coordinates
};

class CZorvTesra_IconList : public CCMScrollingWnd {
  DECLARE_DYNAMIC(CZorvTesra_IconList)

 public:
  CZorvTesra_IconList() : CCMScrollingWnd({.holds = true}) {}
  ~CZorvTesra_IconList() override = default;

  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);
  // 0 or 1; after Create and before the first item.
  void SetStyle(int style);
  // Appends an icon at the next position (the first value is not used); the caption may be null
  // and is cut to 511 characters. Null when the icon cannot be kept.
  IconItem* AddItem(DWORD unused, UINT picture, UINT selectedPicture, LPCWSTR caption);
  // Lays the grid out and draws it.
  void Refresh();

  int ContentHeight() const { return m_nContentHeight; }
  // The icons in grid order; an icon's cell is where its picture answers the pen, in content
  // coordinates.
  int ItemCount() const { return static_cast<int>(m_items.size()); }
  const IconItem* Item(int i) const {
    return i >= 0 && i < ItemCount() ? m_items[static_cast<size_t>(i)].get() : nullptr;
  }
  // 1-based position of the selected icon, 0 for none.
  int Selected() const { return m_nSelected; }

 protected:
  afx_msg LRESULT OnPageKept(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void CreateView() override;
  void OnTap(CPoint point) override;
  void DestroyView() override;

  void Layout();
  void Render();
  void DrawPiece(HDC dc, int top, int bottom, int dy) override;
  int HitTest(POINT content) const;  // position, or -1

  CFont m_font;
  int m_nStyle = 2;
  std::vector<std::unique_ptr<IconItem>> m_items;
  int m_nSelected = 0;
  int m_nSelectedBeforeTap = 0;
  BOOL m_bTapPending = FALSE;  // a tap chose an icon and its page has not replaced the screen yet
  int m_nVisibleHeight = 0;
  int m_nContentHeight = 0;
};
