// The schedule and today sections end to end against the fixture site: each step taps as a person
// would and checks the page that answered, the query the server saw, the busy state after it and
// that the screen before went once.
#include "program_rig.h"

#include <functional>

#include "CWVCalendar.h"
#include "CZorvTesra_SummaryContent.h"

namespace {

class ScheduleWalk : public ProgramTest {
 protected:
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* query;   // what the server saw last; null: nothing
    const char* screen;  // the window name of the screen after it; null: not checked (no screen of ours)
  };

  void Walk(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      const std::string before = ScreenName();
      server_.ClearRequests();
      h().ClearTrace();
      step.act();
      EXPECT_EQ(ServerQueries(), step.query ? std::vector<std::string>{step.query} : std::vector<std::string>{});
      EXPECT_EQ(Busy(), 0);
      EXPECT_EQ(Shown(), ShownMessage{});
      if (step.screen == nullptr) continue;
      EXPECT_EQ(ScreenName(), step.screen);
      if (before != "ZorvTesra_MainMenuDlg" && step.query != nullptr && !before.empty()) {
        // The class is the window name with a leading C; the time-slot screen's name is shorter.
        const std::u16string cls = before == "ZorvTesra_SelectTime" ? u"CZorvTesra_SelectTimeDlg" : u"C" + WStrFromUtf8(before);
        EXPECT_EQ(TraceCount(u"[" + cls + u"] OnDestroy()_Complete"), 1) << before;
      }
    }
  }

  // Drags the summary pane from its middle by (dx, dy) and lets a flick run out.
  void DragSummary(int dx, int dy) {
    const int x = 240, y = kTop + 440;
    h().Drag({{x, y}, {x + dx / 2, y + dy / 2}, {x + dx, y + dy}}, 300);
    h().Advance(3000);
    Settle();
  }
  POINT SummaryOffset() {
    POINT offset{-1, -1};
    HWND pane = h().Find(u"ZorvTesra_SummaryContent");
    h().OnUi([&] {
      if (auto* content = dynamic_cast<CZorvTesra_SummaryContent*>(CWnd::FromHandlePermanent(pane)))
        offset = POINT{content->OffsetX(), content->OffsetY()};
    });
    return offset;
  }

  // Day d of the month grid on display.
  void TapCalendarDay(int day) {
    HWND grid = h().Find(u"WV_CALENDAR");
    RECT window{}, cell{};
    for (const PalWindowInfo& w : h().Windows())
      if (w.hwnd == grid) window = w.rect;
    h().OnUi([&] {
      if (auto* calendar = dynamic_cast<CWVCalendar*>(CWnd::FromHandlePermanent(grid))) cell = calendar->DayRect(day);
    });
    h().Tap(window.left + (cell.left + cell.right) / 2, window.top + (cell.top + cell.bottom) / 2);
    Settle();
  }
};

TEST_F(ScheduleWalk, ByDate) {
  PalHarnessOptions options;
  options.localDate = 20100214;
  Start(options);
  Walk({
      {"the schedule tile", [&] { TapTile(2); }, "aid=A_SC_001", "ZorvTesra_CalendarDlg"},
      {"a day without events", [&] { TapCalendarDay(7); }, nullptr, "ZorvTesra_CalendarDlg"},
      {"13 February", [&] { TapCalendarDay(13); }, "aid=A_SC_003&date=20100213", nullptr},
      {"biathlon that day", [&] { Request(u"aid=A_SC_004&date=20100213&sport=BT"); },
       "aid=A_SC_004&date=20100213&sport=BT", "ZorvTesra_ScheduleEventListDlg"},
      {"the sprint", [&] { TapListRow(0); }, "aid=A_SC_005&date=20100213&sport=BT&ev=1",
       "ZorvTesra_ScheduleUnitListDlg"},
      {"its final", [&] { TapListRow(0); }, "aid=A_SC_006&unit=1", "ZorvTesra_SummaryDlg"},
      {"the results dragged left and up", [&] { DragSummary(-200, -150); }, nullptr, "ZorvTesra_SummaryDlg"},
  });
  const POINT far = SummaryOffset();
  EXPECT_GT(far.x, 0);
  EXPECT_GT(far.y, 0);
  Walk({
      {"a short tap", [&] { TapAt(240, 400); }, nullptr, "ZorvTesra_SummaryDlg"},
      {"dragged back right and down", [&] { DragSummary(200, 150); }, nullptr, "ZorvTesra_SummaryDlg"},
  });
  EXPECT_LT(SummaryOffset().x, far.x);
  EXPECT_LT(SummaryOffset().y, far.y);
}

TEST_F(ScheduleWalk, BySport) {
  Start();
  Walk({
      {"biathlon events", [&] { Request(u"aid=A_SC_008&sport=BT"); }, "aid=A_SC_008&sport=BT",
       "ZorvTesra_ScheduleEventListDlg"},
      {"the sprint", [&] { TapListRow(0); }, "aid=A_SC_009&sport=BT&ev=1", "ZorvTesra_CalendarDlg"},
      // Listed twice: the first entry answers.
      {"14 February", [&] { TapCalendarDay(14); }, "aid=A_SC_010&sport=BT&ev=1&date=20100214",
       "ZorvTesra_ScheduleUnitListDlg"},
      {"back to the calendar", [&] { TapBar(2); }, "aid=A_SC_009&sport=BT&ev=1", "ZorvTesra_CalendarDlg"},
  });
}

TEST_F(ScheduleWalk, ByCountry) {
  Start();
  Walk({
      {"Norway's biathlon events", [&] { Request(u"aid=A_SC_014&noc=NOR&sport=BT"); },
       "aid=A_SC_014&noc=NOR&sport=BT", "ZorvTesra_ScheduleEventListDlg"},
      {"the sprint", [&] { TapListRow(0); }, "aid=A_SC_015&noc=NOR&sport=BT&ev=1", "ZorvTesra_CalendarDlg"},
      {"13 February", [&] { TapCalendarDay(13); }, "aid=A_SC_016&noc=NOR&sport=BT&ev=1&date=20100213",
       "ZorvTesra_ScheduleUnitListDlg"},
  });
}

// Today: the list, its clock, the dial (PM, then a quadrant), the slot's page.
TEST_F(ScheduleWalk, Today) {
  Start();
  Walk({
      {"today's biathlon", [&] { Request(u"aid=A_TO_002&sport=BT"); }, "aid=A_TO_002&sport=BT",
       "ZorvTesra_TodayEventListDlg"},
      {"the clock", [&] { TapAt(436, 198); }, "aid=A_TO_004&sport=BT&time=09", "ZorvTesra_SelectTime"},
      {"PM", [&] { TapAt(330, 250); }, nullptr, "ZorvTesra_SelectTime"},
      {"18 to 21", [&] { TapAt(160, 520); }, "aid=A_TO_002&sport=BT&time=18", "ZorvTesra_TodayEventListDlg"},
  });
  ExpectScreen("program_today_notice");
  Walk({
      {"the clock again", [&] { TapAt(436, 198); }, "aid=A_TO_004&sport=BT&time=18", "ZorvTesra_SelectTime"},
      {"15 to 18", [&] { TapAt(320, 520); }, "aid=A_TO_002&sport=BT&time=15", "ZorvTesra_TodayEventListDlg"},
      {"the pursuit", [&] { TapListRow(0); }, "aid=A_TO_003&unit=6", "ZorvTesra_SummaryDlg"},
  });
}

}  // namespace
