// What the screen tests share: page records filled as the data manager fills them, the screen
// created where the main window puts it (a CNotifyLog main window that writes down the requests
// it is posted), the window of a control found by name, and the teardown line written once.
#pragma once

#include <string>

#include "CCMListCtrl.h"
#include "CZorvTesra_IconList.h"
#include "PageItems.h"
#include "PageRecords.h"
#include "temp_root.h"
#include "ui_test.h"

// ---- page items, as the answer parser makes them ----------------------------------------------
inline void AddLink(ComboSet& set, const std::u16string& param, const std::u16string& text) {
  auto* item = new LinkItem{};
  CopyField(item->param, param);
  CopyField(item->text, text);
  set.items.AddTail(item);
}

inline void AddListItem(ItemSet& set, const std::u16string& param, const std::u16string& text,
                        const std::u16string& medalKind = u"", const std::u16string& disciplineId = u"",
                        const std::u16string& nocId = u"") {
  auto* item = new PageListItem{};
  CopyField(item->param, param);
  CopyField(item->text, text);
  CopyField(item->medalKind, medalKind);
  CopyField(item->disciplineId, disciplineId);
  CopyField(item->nocId, nocId);
  set.items.AddTail(item);
}

struct MedalCounts {
  std::u16string nocId, rank, gold, silver, bronze, total, param;
};
inline MedalCountItem MedalRow(const MedalCounts& c) {
  MedalCountItem item{};
  CopyField(item.nocId, c.nocId);
  CopyField(item.rank, c.rank);
  CopyField(item.gold, c.gold);
  CopyField(item.silver, c.silver);
  CopyField(item.bronze, c.bronze);
  CopyField(item.total, c.total);
  CopyField(item.param, c.param);
  return item;
}

// ---- the screen ----------------------------------------------------------------------------------
template <class Screen>
class ScreenRig : public UiTest {
 protected:
  // fill writes the page record (on the UI thread, after the records are emptied); aid is the
  // page identifier on display while the screen lives.
  void Show(const std::function<void()>& fill, const char16_t* aid = u"") {
    StartUi([this, fill, aid] {
      WStrCpyN(g_szCurrentAid, kCurrentAidChars, aid);
      fill();
      ASSERT_TRUE(main_.Make(CRect(0, 52, 480, 800), nullptr, u"ZorvTesra_MainWnd"));
      screen_ = std::make_unique<Screen>();
      ASSERT_TRUE(screen_->Create(CRect(0, 0, 480, 653), &main_, 0));
    });
    h().RunUntilIdle();
  }

  // The screen goes, and says so once; the page records are emptied as the data manager leaves
  // them.
  void TearDown() override {
    if (screen_) {
      h().ClearTrace();
      h().OnUi([this] { screen_->DestroyWindow(); });
      int lines = 0;
      for (const std::u16string& line : h().TraceLines()) lines += line == teardownLine_;
      EXPECT_EQ(lines, 1);
      h().OnUi([this] { screen_.reset(); });
    }
    for (PageDeleteFunc empty : g_pfnDeletePageData) empty();
    UiTest::TearDown();
  }

  // A child window of the screen by window name, or null.
  template <class Control>
  Control* Child(const std::u16string& name) {
    HWND hwnd = h().Find(name);
    Control* control = nullptr;
    h().OnUi([&] { control = dynamic_cast<Control*>(CWnd::FromHandlePermanent(hwnd)); });
    return control;
  }
  // Its rectangle in the screen's coordinates (the screen stands at screen y 52): "(l,t)-(r,b)".
  std::string RectOf(const std::u16string& name) {
    for (const PalWindowInfo& w : h().Windows())
      if (w.name == name) return Rect(w.rect.left, w.rect.top - 52, w.rect.right, w.rect.bottom - 52);
    return "none";
  }
  static std::string Rect(int left, int top, int right, int bottom) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", left, top, right, bottom);
    return text;
  }
  bool Visible(const std::u16string& name) {
    for (const PalWindowInfo& w : h().Windows())
      if (w.name == name) return w.visible;
    return false;
  }
  // Posts a notification to the screen as a control would, and runs until idle.
  void Notify(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    h().OnUi([&] { screen_->PostMessage(message, wParam, lParam); });
    h().RunUntilIdle();
  }

  void ExpectTeardownLine(const std::u16string& className) {
    teardownLine_ = u"[" + className + u"] OnDestroy()_Complete \r\n";
  }

  TempDeviceRoot root_;
  CNotifyLog main_;
  std::unique_ptr<Screen> screen_;
  std::u16string teardownLine_;
};
