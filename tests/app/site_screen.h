// A screen test on a page of the fixture site: the page stored as the data manager leaves it, the
// screen made where the main window puts it (a window at screen y 52 that logs what the screen
// asks for), and at the end the screen's teardown line written exactly once.
#pragma once

#include <string>

#include "CCMComboBox.h"
#include "CCMComboDropList.h"
#include "fixture_page.h"
#include "temp_root.h"
#include "ui_test.h"

template <class Screen>
class SiteScreenTest : public UiTest {
 protected:
  // The teardown line is built by appending (GCC's release build misreads a prepend).
  explicit SiteScreenTest(const char16_t* className) : teardown_(u"[") {
    teardown_ += className;
    teardown_ += u"] OnDestroy()_Complete \r\n";
  }

  // Stores the page, then makes the screen. fill, when given, changes the record first.
  void Show(const std::string& folder, const std::function<void()>& fill = nullptr) {
    StartUi([this, folder, fill] {
      ASSERT_TRUE(StoreFixturePage(folder));
      if (fill) fill();
      ASSERT_TRUE(main_.Make(CRect(0, kTop, 480, 800)));
      ASSERT_TRUE(screen_.Create(CRect(0, 0, 480, 653), &main_, 0));
      shown_ = true;
    });
  }

  void TearDown() override {
    if (shown_) {
      h().ClearTrace();
      h().OnUi([this] { screen_.DestroyWindow(); });
      int lines = 0;
      for (const std::u16string& line : h().TraceLines()) lines += line == teardown_;
      EXPECT_EQ(lines, 1);
    }
    UiTest::TearDown();
    EmptyPageRecords();
  }

  // A tap at a point of the screen (its own coordinates).
  void TapAt(int x, int y) { h().Tap(x, kTop + y); }
  // What the screen asked for since the last call.
  Log Heard() {
    Log heard;
    heard.swap(main_.log);
    return heard;
  }
  // The rectangle of the first window of that name, in the screen's coordinates; empty when none.
  RECT WindowRect(const std::u16string& name) {
    for (const PalWindowInfo& w : h().Windows())
      if (w.name == name) return RECT{w.rect.left, w.rect.top - kTop, w.rect.right, w.rect.bottom - kTop};
    return RECT{};
  }
  int CountWindows(const std::u16string& name) {
    int n = 0;
    for (const PalWindowInfo& w : h().Windows()) n += w.name == name;
    return n;
  }
  // The screen's first child control of that class, or null (on the UI thread).
  template <class Control>
  Control* Child() {
    for (HWND w = GetWindow(screen_.m_hWnd, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
      if (auto* control = dynamic_cast<Control*>(CWnd::FromHandlePermanent(w))) return control;
    return nullptr;
  }
  // The combo box with this control identifier, or null (on the UI thread).
  CCMComboBox* Combo(UINT id) {
    for (HWND w = GetWindow(screen_.m_hWnd, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
      auto* combo = dynamic_cast<CCMComboBox*>(CWnd::FromHandlePermanent(w));
      if (combo != nullptr && static_cast<UINT>(::GetDlgCtrlID(w)) == id) return combo;
    }
    return nullptr;
  }
  // Opens the combo box by a tap on its text and taps row i of its list (one of the first five);
  // false when no list opened.
  bool ChooseInCombo(UINT id, int row) {
    RECT combo{};
    h().OnUi([&] {
      if (CCMComboBox* c = Combo(id)) c->GetWindowRect(&combo);
    });
    if (combo.right == 0) return false;
    h().Advance(100);  // a combo box just closed takes no tap for a moment
    h().Tap(combo.left + 100, (combo.top + combo.bottom) / 2);
    RECT list{};
    h().OnUi([&] {
      if (CCMComboBox* c = Combo(id); c != nullptr && c->GetDropList() != nullptr) c->GetDropList()->GetWindowRect(&list);
    });
    if (list.right == 0) return false;
    h().Tap(list.left + 100, list.top + 30 + 60 * row);
    return true;
  }

  static constexpr int kTop = 52;
  TempDeviceRoot root_;
  CNotifyLog main_;
  Screen screen_;

 private:
  std::u16string teardown_;
  bool shown_ = false;
};

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
