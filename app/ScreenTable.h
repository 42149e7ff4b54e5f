// Which screen shows which page: one table of rows {page identifiers, create function}. The main
// window looks an answered page identifier up here; a page identifier without a row keeps the
// screen on display. A new screen adds exactly one row (and its header) to ScreenTable.cpp.
#pragma once

#include "pal/afxwin.h"

// Makes the screen's window as a child of the main window and shows it; null when the window
// could not be made. The caller owns the object.
using ScreenMaker = CWnd* (*)(CWnd* mainWnd);

struct ScreenRow {
  static constexpr int kMaxAids = 8;
  const WCHAR* aids[kMaxAids];  // the page identifiers of the row, then null
  ScreenMaker make;             // null for a page that only shows `notice`
  bool kept;                    // made once, then only hidden and shown again (the main menu)
  LPCWSTR notice;               // the text shown in place of a screen, or null
};

// The row whose page identifiers hold aid (compared exactly), or null.
const ScreenRow* FindScreenRow(LPCWSTR aid);

// Where every screen sits: the main window's area above the navigation bar (which overlaps the
// last row).
constexpr RECT kScreenRect = {0, 0, 480, 653};

template <class Screen>
CWnd* MakeScreen(CWnd* mainWnd) {
  auto* screen = new Screen();
  if (!screen->Create(kScreenRect, mainWnd, 0, WS_CHILD | WS_VISIBLE)) {
    delete screen;
    return nullptr;
  }
  screen->ShowWindow(SW_SHOW);
  return screen;
}
