// The time-slot dial: how it opens for the page's start hour, what taps on the toggle and in the
// dial ask for, and a list of fewer than eight slots.
#include "CZorvTesra_SelectTimeDlg.h"
#include "screen_test.h"

namespace {

class SelectTimeTest : public ScreenTest<CZorvTesra_SelectTimeDlg> {
 protected:
  SelectTimeTest() : ScreenTest("CZorvTesra_SelectTimeDlg") {}

  // "AM 101 03:00~06:00"
  std::string State() {
    std::string state;
    h().OnUi([&] {
      state = std::string(screen().HalfDay() == CZorvTesra_SelectTimeDlg::kAm ? "AM " : "PM ") +
              std::to_string(screen().Quadrant()) + " " + WStrToUtf8(screen().SlotLabel());
    });
    return state;
  }
  void Tap(int x, int y) {
    TapScreen(x, y);
    h().Advance(100);
  }
};

// Points of the screen: the AM and PM halves of the toggle, and the four quadrants of the dial.
constexpr POINT kAm{140, 250}, kPm{330, 250};
constexpr POINT k9to12{160, 360}, k0to3{320, 360}, k6to9{160, 520}, k3to6{320, 520};

TEST_F(SelectTimeTest, OpensOnThePagesStartHour) {
  Show("to-004-select-time-afternoon");
  EXPECT_EQ(State(), "PM 101 15:00~18:00");
  ExpectScreen("select_time_afternoon");
  const struct {
    const char16_t* listSelected;
    const char* state;
  } rows[] = {
      {u"09", "AM 103 09:00~12:00"}, {u"12", "PM 100 12:00~15:00"}, {u"21h", "PM 103 21:00~24:00"},
      {u"", "AM 100 00:00~03:00"},   {u"x15", "AM 100 00:00~03:00"}, {u"7", "AM 100 00:00~03:00"},
      {u"99999999999999999999015", "AM 100 00:00~03:00"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(WStrToUtf8(row.listSelected));
    Remake([&] { CopyField(CalendarInfoData.listSelected, row.listSelected); });
    EXPECT_EQ(State(), row.state);
  }
}

TEST_F(SelectTimeTest, TapsOnTheToggleAndInTheDial) {
  Show("to-004-select-time-afternoon");
  // The toggle only switches and lets go of the quadrant.
  Tap(kAm.x, kAm.y);
  EXPECT_EQ(State(), "AM 104 15:00~18:00");
  EXPECT_TRUE(main_.log.empty());
  Tap(k9to12.x, k9to12.y);
  EXPECT_EQ(State(), "AM 103 15:00~18:00");
  ExpectScreen("select_time_quadrant_held");
  Tap(kPm.x, kPm.y);
  Tap(k0to3.x, k0to3.y);
  Tap(k6to9.x, k6to9.y);
  // Down on a quadrant, up far outside the dial: the pen-down point decides.
  h().PenDown(k3to6.x, kTop + k3to6.y);
  h().PenMove(470, kTop + 100);
  h().PenUp(470, kTop + 100);
  h().Advance(100);
  // Down on the toggle and up in the dial: nothing.
  h().PenDown(kAm.x, kTop + kAm.y);
  h().PenUp(k0to3.x, kTop + k0to3.y);
  h().Advance(100);
  EXPECT_EQ(main_.log, (Log{"request aid=A_TO_002&sport=BT&time=09", "request aid=A_TO_002&sport=BT&time=12",
                            "request aid=A_TO_002&sport=BT&time=18", "request aid=A_TO_002&sport=BT&time=15"}));
}

// Six slots from 06 hours: a quadrant the half day lacks asks for the last slot looked at, and
// "12" counts as the first quadrant in either half.
TEST_F(SelectTimeTest, FewerThanEightSlots) {
  Show("to-004-select-time-curling");
  const struct {
    POINT half, quadrant;
    const char* request;
  } rows[] = {
      {kAm, k6to9, "request aid=A_TO_002&sport=CU&time=06"},
      {kAm, k0to3, "request aid=A_TO_002&sport=CU&time=12"},
      {kPm, k6to9, "request aid=A_TO_002&sport=CU&time=18"},
      {kPm, k0to3, "request aid=A_TO_002&sport=CU&time=21"},
  };
  for (const auto& row : rows) {
    main_.log.clear();
    Tap(row.half.x, row.half.y);
    Tap(row.quadrant.x, row.quadrant.y);
    EXPECT_EQ(main_.log, Log{row.request});
  }
}

TEST(SlotHours, QuadrantOfASlotText) {
  const struct {
    const char16_t* text;
    int quadrant;
  } rows[] = {{u"00:00~03:00", 100}, {u"12:00", 100}, {u"15", 101}, {u"18:00", 102}, {u"21:00~24:00", 103},
              {u"09", 103},          {u"1", 0},       {u"", 0},     {u"24:00", 0}};
  for (const auto& row : rows) EXPECT_EQ(SlotQuadrant(row.text), row.quadrant) << WStrToUtf8(row.text);
}

}  // namespace
