// A screen of the program where the main window puts it: its page in the page records, the screen
// made as a child of a stand-in main window at screen y 52 that writes down the requests it
// receives ("request aid=..."), and when the test ends the screen goes and must write its
// teardown line exactly once.
//
//   class EventListTest : public ScreenTest<CZorvTesra_ScheduleEventListDlg> {
//    protected:
//     EventListTest() : ScreenTest(u"CZorvTesra_ScheduleEventListDlg") {}
//   };
//   TEST_F(EventListTest, ...) { Show("sc-004-day-events"); ... }
//
// Show takes a page folder of the fixture site, or a function that fills the records item by item
// (AddLink, AddListItem, MedalRow in site_page.h). The finders (Child, Combo, ChildRect, HasChild)
// are called from the test, never inside h().OnUi.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "CCMComboBox.h"
#include "CCMComboDropList.h"
#include "CCMDetailCtrl.h"
#include "CCMListCtrl.h"
#include "CZorvTesra_IconList.h"
#include "pal/gdi.h"
#include "site_page.h"
#include "temp_root.h"
#include "ui_test.h"

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

// While one lives, the cell height each text was last drawn in, by the caller's whole text: texts
// that stand together as one set are drawn in one size. One at a time; not with a PalTextAudit.
class DrawnSizes {
 public:
  DrawnSizes() { PalSetTextObserver(&DrawnSizes::Note, this); }
  ~DrawnSizes() { PalSetTextObserver(nullptr, nullptr); }
  DrawnSizes(const DrawnSizes&) = delete;
  DrawnSizes& operator=(const DrawnSizes&) = delete;
  // 0 for a text not drawn.
  int Cell(const std::u16string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cells_.find(text);
    return it == cells_.end() ? 0 : it->second;
  }

 private:
  static void Note(const PalDrawnText& line, void* context) {
    auto* self = static_cast<DrawnSizes*>(context);
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->cells_[std::u16string(line.given)] = line.cell.bottom - line.cell.top;
  }
  std::mutex mutex_;
  std::map<std::u16string, int> cells_;
};

template <class Screen>
class ScreenTest : public UiTest {
 protected:
  // The teardown line is built by appending (GCC's release build misreads a prepend).
  explicit ScreenTest(const std::u16string& className) : teardownLine_(u"[") {
    teardownLine_ += className;
    teardownLine_ += u"] OnDestroy()_Complete \r\n";
  }

  // The screen on the page folder of the fixture site (or "local/<aid>"); change, when given,
  // alters the stored record before the screen is made.
  void Show(const std::string& folder, const std::function<void()>& change = {},
            const PalHarnessOptions& options = PalHarnessOptions()) {
    Show(
        [folder, change] {
          ASSERT_TRUE(StoreFixturePage(folder));
          if (change) change();
        },
        u"", options);
  }
  // The screen on what fill() writes into the emptied records, with aid the page identifier on
  // display while the screen lives. A second Show makes a new screen, as the main window does for
  // the next page (the harness options stay those of the first).
  void Show(const std::function<void()>& fill, const std::u16string& aid = u"",
            const PalHarnessOptions& options = PalHarnessOptions()) {
    auto store = [fill, aid] {
      EmptyPageRecords();
      WStrCpyN(g_szCurrentAid, kCurrentAidChars, aid.c_str());
      fill();
    };
    if (screen_) {
      h().OnUi([&] {
        screen_->DestroyWindow();
        store();
        MakeScreen();
      });
    } else {
      StartUi(
          [this, store] {
            store();
            ASSERT_TRUE(main_.Make(CRect(0, kTop, 480, 800), nullptr, u"ZorvTesra_MainWnd"));
            MakeScreen();
          },
          options);
    }
  }

  // Destroys the screen, lets change() alter the records, and makes a new screen.
  void Remake(const std::function<void()>& change) {
    h().OnUi([&] {
      screen_->DestroyWindow();
      change();
      MakeScreen();
    });
  }

  // The screen goes, and says so once; the records are emptied as the data manager leaves them.
  void TearDown() override {
    if (screen_) {
      h().ClearTrace();
      h().OnUi([this] { screen_->DestroyWindow(); });
      int lines = 0;
      for (const std::u16string& line : h().TraceLines()) lines += line == teardownLine_;
      EXPECT_EQ(lines, 1) << "the teardown line";
      h().OnUi([this] { screen_.reset(); });
    }
    UiTest::TearDown();
    EmptyPageRecords();
  }

  Screen& screen() { return *screen_; }

  // What the screen asked the main window for since the last call (taken from main_.log).
  Log Heard() {
    Log heard;
    heard.swap(main_.log);
    return heard;
  }

  // Posts a notification to the screen as a control would, and runs until idle.
  void Notify(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    h().OnUi([&] { screen_->PostMessage(message, wParam, lParam); });
  }
  // A tap at a point of the screen (its own coordinates).
  void TapAt(int x, int y) { h().Tap(x, kTop + y); }

  // A window of the screen (the screen itself or any child) by window name, or null.
  template <class Control>
  Control* Child(const std::u16string& name) {
    HWND hwnd = h().Find(name);
    Control* control = nullptr;
    h().OnUi([&] { control = dynamic_cast<Control*>(CWnd::FromHandlePermanent(hwnd)); });
    return control;
  }
  // The screen's combo box with this control identifier, or null.
  CCMComboBox* Combo(UINT id) {
    CCMComboBox* found = nullptr;
    h().OnUi([&] {
      for (HWND w = GetWindow(screen_->m_hWnd, GW_CHILD); w != nullptr && found == nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        auto* combo = dynamic_cast<CCMComboBox*>(CWnd::FromHandlePermanent(w));
        if (combo != nullptr && static_cast<UINT>(::GetDlgCtrlID(w)) == id) found = combo;
      }
    });
    return found;
  }
  // The first window of the screen with that name, in the screen's coordinates; empty when there
  // is none. Only visible ones when visibleOnly.
  RECT ChildRect(const std::u16string& name, bool visibleOnly = true) {
    for (const PalWindowInfo& w : h().Windows()) {
      if (w.name != name || w.depth < 1 || (visibleOnly && !w.visible)) continue;
      return RECT{w.rect.left, w.rect.top - kTop, w.rect.right, w.rect.bottom - kTop};
    }
    return RECT{};
  }
  bool HasChild(const std::u16string& name, bool visibleOnly = true) {
    for (const PalWindowInfo& w : h().Windows())
      if (w.name == name && w.depth >= 1 && (w.visible || !visibleOnly)) return true;
    return false;
  }

  // The screen's detail view's items as "text <first textChars characters>" or "picture <path>".
  std::vector<std::string> DetailItems(size_t textChars = std::u16string::npos) {
    std::vector<std::string> items;
    auto* detail = Child<CCMDetailCtrl>(u"CMDetailCtrl");
    h().OnUi([&] {
      for (size_t i = 0; detail != nullptr && detail->Item(i) != nullptr; ++i) {
        const DetailItem& item = *detail->Item(i);
        items.push_back(item.kind == DetailItem::kPicture ? "picture " + WStrToUtf8(item.path)
                                                          : "text " + WStrToUtf8(item.text.substr(0, textChars)));
      }
    });
    return items;
  }

  // Opens the combo box by a tap on its text and taps row i of its list (one of the first five);
  // false when no list opened.
  bool ChooseInCombo(UINT id, int row) {
    CCMComboBox* combo = Combo(id);
    if (combo == nullptr) return false;
    RECT box{};
    h().OnUi([&] { combo->GetWindowRect(&box); });
    h().Advance(100);  // a combo box just closed takes no tap for a moment
    h().Tap(box.left + 100, (box.top + box.bottom) / 2);
    RECT list{};
    h().OnUi([&] {
      if (combo->GetDropList() != nullptr) combo->GetDropList()->GetWindowRect(&list);
    });
    if (list.right == 0) return false;
    h().Tap(list.left + 100, list.top + 30 + 60 * row);
    return true;
  }

  // A text of letters exactly `width` pixels wide in the screens' 28-pixel font (measured on the
  // screen's DC); empty when none could be put together.
  std::u16string TextOfWidth(int width) {
    std::u16string found;
    h().OnUi([&] {
      HDC dc = GetDC(screen_->m_hWnd);
      CFont font;
      font.CreateFont(28, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 3, 2, 1, 18, u"Tahoma");
      HGDIOBJ old = SelectObject(dc, font);
      auto measure = [&](const std::u16string& t) {
        SIZE s{};
        GetTextExtentPoint32(dc, t.c_str(), int(t.size()), &s);
        return int(s.cx);
      };
      const std::u16string letters = u"abcdefghijklmnopqrstuvwxyz";
      for (char16_t a : letters) {
        for (char16_t b : letters) {
          for (std::u16string t(1, a); found.empty() && measure(t) <= width; t += a) {
            std::u16string u = t;
            while (measure(u + b) <= width) u += b;
            if (measure(u) == width) found = u;
          }
          if (!found.empty()) break;
        }
        if (!found.empty()) break;
      }
      SelectObject(dc, old);
      font.DeleteObject();
      ReleaseDC(screen_->m_hWnd, dc);
    });
    return found;
  }

  static constexpr int kTop = 52;
  TempDeviceRoot root_;
  CNotifyLog main_;

 private:
  void MakeScreen() {
    screen_ = std::make_unique<Screen>();
    ASSERT_TRUE(screen_->Create(CRect(0, 0, 480, 653), &main_, 0));
  }

  std::unique_ptr<Screen> screen_;
  std::u16string teardownLine_;
};
