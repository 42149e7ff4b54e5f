// The paging bar at the foot of the news list and the participants list: up to three numbered
// page buttons drawn into the screen's back buffer between a previous and a next button.
//
// The screen hands its pen-down and pen-up to the bar. The pen-down point decides which page
// button was meant: it is highlighted at once, and the pen-up, wherever it lands, asks for that
// page. With four or more pages every label is drawn on the middle square and no page button
// answers; previous and next still do. The page on display has an empty query and asks for
// nothing.
#pragma once

#include <vector>

#include "CKWButton.h"
#include "PageItems.h"
#include "pal/afxwin.h"

class CPagingBar {
 public:
  static constexpr UINT kPreviousId = 1001;
  static constexpr UINT kNextId = 1005;

  // Copies the previous-page, page-set and next-page entries.
  void Load(const ItemSet& previous, const ItemSet& pages, const ItemSet& next);
  int PageCount() const { return static_cast<int>(m_pages.size()); }
  // Whether the numbered buttons answer the pen (one to three pages): the screen then redraws
  // on every pen-down.
  bool HasZones() const { return PageCount() >= 1 && PageCount() <= 3; }

  // The previous and next buttons, children of the screen.
  void CreateButtons(CWnd& screen);
  // The bar's picture and the page buttons with their labels in the font.
  void Draw(HDC dc, HFONT font) const;

  // Notes the pen-down point; a point on a page button highlights it (until another one is hit).
  void PenDown(POINT point);
  // The query of the page button under the last pen-down point, or null.
  LPCWSTR PenUpQuery() const;
  // The query a page button (0, 1, 2) or the previous or next button asks for; null when its
  // entry is missing or its query empty.
  LPCWSTR PageQuery(WPARAM button) const;
  // The square of page button 1..PageCount() in the screen window's coordinates, inside which the
  // pen-down counts; empty when the numbered buttons do not answer (no pages, or four and more).
  RECT PageButtonRect(int button) const;

 private:
  int ButtonAt(POINT point) const;  // 1-based, 0 for none
  int ButtonLeft(int button) const;

  std::vector<LinkItem> m_previous, m_pages, m_next;
  POINT m_penDown{-1, -1};
  int m_nPressedPage = 0;  // 1-based, 0 while none was hit
  CKWButton m_previousButton, m_nextButton;
};
