// What a person can tap on the screen on display, and tapping it: the way the crawl of the site
// finds its way about, shared with the screen sheet tool. Every button, icon, row, combo entry,
// calendar day, page button and dial slot a screen offers is a Target, found again on a later
// screen by where it is; Perform taps it as a person would, dragging a list until the row shows.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CCMComboBox.h"
#include "CCMComboDropList.h"
#include "CCMListCtrl.h"
#include "CKWButton.h"
#include "CWVCalendar.h"
#include "CZorvTesra_IconList.h"
#include "CZorvTesra_NewsListDlg.h"
#include "CZorvTesra_ParticipantsResultsDlg.h"
#include "CZorvTesra_SelectTimeDlg.h"
#include "PagingBar.h"
#include "pal/testkit.h"
#include "pal/wstr.h"

// One thing a person can tap, found again on a new screen by where it is: the window it lies in
// (its name and its place among the program's windows of that name, depth first, topmost first)
// and what in it.
struct Target {
  // Home and back are the crawl's own ways about, never offered as a way to a new page.
  enum Kind { kButton, kIcon, kRow, kComboEntry, kDay, kPageButton, kDialSlot, kParent, kHome, kBack };
  Kind kind = kButton;
  std::u16string window;
  int ordinal = 0;
  int index = 0;
  int of = 0;  // rows, icons or entries the window offers
};

inline std::string Describe(const Target& t) {
  static const char* const kKinds[] = {"button", "icon", "row", "combo entry", "day", "page button", "dial slot",
                                       "parent", "home", "back"};
  if (t.kind >= Target::kParent) return kKinds[t.kind];
  return std::string(kKinds[t.kind]) + " " + std::to_string(t.index) + " of " + WStrToUtf8(t.window) + "#" +
         std::to_string(t.ordinal);
}

class ScreenTaps {
 public:
  // tap: a tap at a point of the screen, the caller's way (it may count them); bar: a tap on a
  // button of the navigation bar (1 home, 2 back, 4 parent); drags, when given, counts the drags.
  ScreenTaps(PalHarness& h, std::function<void(int, int)> tap, std::function<void(int)> bar, int* drags = nullptr)
      : h_(h), tap_(std::move(tap)), bar_(std::move(bar)), drags_(drags) {}

  // The program's windows on display, depth first and topmost first, the navigation bar and the
  // busy animation left out: they are the same on every screen.
  std::vector<PalWindowInfo> ProgramWindows() {
    const std::vector<PalWindowInfo> all = h_.Windows();
    HWND main = nullptr;
    for (const PalWindowInfo& w : all)
      if (w.name == u"ZorvTesra_MainWnd") main = w.hwnd;
    std::set<HWND> shown{main};
    std::vector<PalWindowInfo> out;
    for (const PalWindowInfo& w : all) {
      if (!w.visible || !shown.count(w.parent)) continue;
      if (w.name == u"CMNavigationBar" || w.name == u"CTRL_PROGRESSBAR") continue;
      shown.insert(w.hwnd);
      out.push_back(w);
    }
    return out;
  }

  // Every target the screen on display offers; bar is the navigation bar's buttons as five
  // characters, '1' enabled (the parent button is the fourth).
  std::vector<Target> Offers(const std::string& bar) {
    std::vector<Target> out;
    std::map<std::u16string, int> ordinals;
    std::set<HWND> combos;
    for (const PalWindowInfo& w : ProgramWindows()) {
      const int ordinal = ordinals[w.name]++;
      auto add = [&](Target::Kind kind, int index, int of = 0) {
        out.push_back(Target{kind, w.name, ordinal, index, of});
      };
      h_.OnUi([&] {
        CWnd* wnd = CWnd::FromHandlePermanent(w.hwnd);
        if (auto* button = dynamic_cast<CKWButton*>(wnd)) {
          // A combo box's opener is tapped through the combo box's entries.
          if (button->IsEnabled() && !combos.count(w.parent)) add(Target::kButton, 0);
        } else if (auto* icons = dynamic_cast<CZorvTesra_IconList*>(wnd)) {
          for (int i = 0; i < icons->ItemCount(); ++i)
            if (!IsRectEmpty(&icons->Item(i)->cell)) add(Target::kIcon, i, icons->ItemCount());
        } else if (auto* list = dynamic_cast<CCMListCtrl*>(wnd)) {
          for (int i = 0; i < list->GetRowCount(); ++i) add(Target::kRow, i, list->GetRowCount());
        } else if (auto* combo = dynamic_cast<CCMComboBox*>(wnd)) {
          combos.insert(w.hwnd);
          for (int i = 0; i < combo->GetCount(); ++i) add(Target::kComboEntry, i, combo->GetCount());
        } else if (auto* calendar = dynamic_cast<CWVCalendar*>(wnd)) {
          for (int day = 1; day <= kCalendarMaxDays; ++day)
            if (calendar->IsEventDay(day)) add(Target::kDay, day);
        } else if (const CPagingBar* paging = PagingOf(wnd)) {
          for (int b = 1; b <= paging->PageCount(); ++b) {
            const RECT square = paging->PageButtonRect(b);
            if (!IsRectEmpty(&square)) add(Target::kPageButton, b);
          }
        } else if (dynamic_cast<CZorvTesra_SelectTimeDlg*>(wnd) != nullptr) {
          for (int slot = 0; slot < 8; ++slot) add(Target::kDialSlot, slot);
        }
      });
    }
    if (bar.size() == 5 && bar[3] == '1') out.push_back(Target{Target::kParent, u"", 0, 0});
    return out;
  }

  // The page buttons of the two screens that draw a paging bar of their own.
  static const CPagingBar* PagingOf(CWnd* wnd) {
    if (auto* news = dynamic_cast<CZorvTesra_NewsListDlg*>(wnd)) return &news->Paging();
    if (auto* people = dynamic_cast<CZorvTesra_ParticipantsResultsDlg*>(wnd)) return &people->Paging();
    return nullptr;
  }

  bool Locate(const Target& t, PalWindowInfo* found) {
    int ordinal = 0;
    for (const PalWindowInfo& w : ProgramWindows()) {
      if (w.name != t.window) continue;
      if (ordinal++ == t.ordinal) {
        *found = w;
        return true;
      }
    }
    return false;
  }

  // Drags the content of a scrolling window (rect on the screen, offset as it reads it) slowly, as
  // a person would, until the middle of [top, bottom) in content coordinates stands inside it, and
  // returns that point's screen y; -1 when it never does.
  int ScrollIntoView(const RECT& rect, int top, int bottom, const std::function<int()>& offset) {
    const int height = rect.bottom - rect.top;
    const int middle = (rect.top + rect.bottom) / 2;
    // However long the content, each drag brings it closer; three drags in a row that move
    // nothing mean it cannot come into view.
    int last = offset(), still = 0;
    for (int tries = 0; tries < 1000 && still < 3; ++tries) {
      const int y = rect.top + (top + bottom) / 2 - offset();
      if (y >= rect.top + 12 && y < rect.bottom - 12) return y;
      const int need = y - middle;  // > 0: the content moves up
      const int span = std::min(std::abs(need), std::max(20, height - 40)) * (need > 0 ? 1 : -1);
      std::vector<POINT> path;
      const int x = rect.left + 24;
      for (int step = 0; step <= 10; ++step) path.push_back(POINT{x, middle + span / 2 - span * step / 10});
      if (drags_ != nullptr) ++*drags_;
      h_.Drag(path, static_cast<uint32_t>(std::abs(span)) * 8 + 100);
      h_.Advance(3000);
      const int now = offset();
      still = now == last ? still + 1 : 0;
      last = now;
    }
    return -1;
  }

  // Taps the target on the screen on display; false when it is not there.
  bool Perform(const Target& t) {
    if (t.kind >= Target::kParent) {
      bar_(t.kind == Target::kParent ? 4 : t.kind == Target::kHome ? 1 : 2);
      return true;
    }
    PalWindowInfo w;
    if (!Locate(t, &w)) return false;
    POINT at{-1, -1};
    auto windowPoint = [&](const RECT& r) { at = POINT{w.rect.left + (r.left + r.right) / 2, w.rect.top + (r.top + r.bottom) / 2}; };
    switch (t.kind) {
      case Target::kButton:
        windowPoint(RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top});
        break;
      case Target::kIcon:
      case Target::kRow: {
        RECT cell{};
        std::function<int()> offset;
        h_.OnUi([&] {
          CWnd* wnd = CWnd::FromHandlePermanent(w.hwnd);
          if (auto* icons = dynamic_cast<CZorvTesra_IconList*>(wnd)) {
            if (const IconItem* item = icons->Item(t.index)) cell = item->cell;
          } else if (auto* list = dynamic_cast<CCMListCtrl*>(wnd)) {
            if (const ListItem* row = list->GetRow(t.index)) cell = row->rowRect;
          }
        });
        if (IsRectEmpty(&cell)) return false;
        const int y = ScrollIntoView(w.rect, cell.top, cell.bottom, [&] {
          int o = 0;
          h_.OnUi([&] {
            CWnd* wnd = CWnd::FromHandlePermanent(w.hwnd);
            if (auto* icons = dynamic_cast<CZorvTesra_IconList*>(wnd)) o = icons->ScrollOffset();
            if (auto* list = dynamic_cast<CCMListCtrl*>(wnd)) o = list->GetScrollOffset();
          });
          return o;
        });
        if (y < 0) return false;
        at = POINT{w.rect.left + (cell.left + cell.right) / 2, y};
        break;
      }
      case Target::kComboEntry: {
        h_.Advance(100);  // a combo box closed a moment ago ignores the next pen
        tap_(w.rect.left + 100, (w.rect.top + w.rect.bottom) / 2);
        HWND dropList = nullptr;
        h_.OnUi([&] {
          if (auto* combo = dynamic_cast<CCMComboBox*>(CWnd::FromHandlePermanent(w.hwnd)))
            if (CCMComboDropList* list = combo->GetDropList()) dropList = list->GetSafeHwnd();
        });
        RECT listRect{};
        for (const PalWindowInfo& d : h_.Windows())
          if (d.hwnd == dropList) listRect = d.rect;
        if (dropList == nullptr || IsRectEmpty(&listRect)) return false;
        const int top = t.index * CCMComboDropList::kRowHeight;
        const int y = ScrollIntoView(listRect, top, top + CCMComboDropList::kRowHeight, [&] {
          int o = 0;
          h_.OnUi([&] {
            if (auto* list = dynamic_cast<CCMComboDropList*>(CWnd::FromHandlePermanent(dropList))) o = list->ScrollOffset();
          });
          return o;
        });
        if (y < 0) return false;
        at = POINT{(listRect.left + listRect.right) / 2, y};
        break;
      }
      case Target::kDay: {
        RECT day{};
        h_.OnUi([&] {
          if (auto* calendar = dynamic_cast<CWVCalendar*>(CWnd::FromHandlePermanent(w.hwnd))) day = calendar->DayRect(t.index);
        });
        if (IsRectEmpty(&day)) return false;
        windowPoint(day);
        break;
      }
      case Target::kPageButton: {
        RECT square{};
        h_.OnUi([&] {
          if (const CPagingBar* paging = PagingOf(CWnd::FromHandlePermanent(w.hwnd))) square = paging->PageButtonRect(t.index);
        });
        if (IsRectEmpty(&square)) return false;
        windowPoint(square);
        break;
      }
      case Target::kDialSlot: {
        // The dial and its AM/PM toggle are pictures of the screen itself: the toggle's halves
        // first, then a quadrant (9-12 and 0-3 above, 6-9 and 3-6 below, as on a clock).
        static constexpr POINT kToggle[2] = {{140, 251}, {334, 251}};
        static constexpr POINT kQuadrant[4] = {{314, 366}, {314, 515}, {166, 515}, {166, 366}};
        const POINT half = kToggle[t.index / 4], quadrant = kQuadrant[t.index % 4];
        tap_(w.rect.left + half.x, w.rect.top + half.y);
        h_.RunUntilIdle();
        at = POINT{w.rect.left + quadrant.x, w.rect.top + quadrant.y};
        break;
      }
      default:
        break;
    }
    tap_(at.x, at.y);
    return true;
  }

 private:
  PalHarness& h_;
  std::function<void(int, int)> tap_;
  std::function<void(int)> bar_;
  int* drags_;
};
