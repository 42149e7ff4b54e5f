// The weather screen: four regions of four places at most, what a chosen place asks for and
// remembers, regions without places, a place title without "|".
#include <algorithm>

#include "CCMRegKey.h"
#include "CZorvTesra_WeatherDlg.h"
#include "screen_test.h"

namespace {

class WeatherTest : public ScreenTest<CZorvTesra_WeatherDlg> {
 protected:
  WeatherTest() : ScreenTest(u"CZorvTesra_WeatherDlg") {}
  std::vector<RECT> ComboRects() {
    std::vector<RECT> rects;
    for (const PalWindowInfo& w : h().Windows())
      if (w.name == u"KW_COMBO_BOX" && w.visible) rects.push_back(RECT{w.rect.left, w.rect.top - kTop, w.rect.right, w.rect.bottom - kTop});
    std::sort(rects.begin(), rects.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    return rects;
  }
  std::string Remembered() {
    std::string query;
    h().OnUi([&] {
      WCHAR buffer[255] = {};
      if (GetWeatherURL(buffer, sizeof buffer)) query = WStrToUtf8(buffer);
    });
    return query;
  }
};

// Five regions on the page, the first with five places: four regions and four places show.
TEST_F(WeatherTest, FourRegionsOfFourPlaces) {
  Show("we-001-weather-01");
  EXPECT_EQ(ComboRects(), (std::vector<RECT>{{14, 356, 466, 416}, {14, 432, 466, 492}, {14, 508, 466, 568}, {14, 584, 466, 644}}));
  CCMComboBox* combo = Combo(1000);
  h().OnUi([&] { EXPECT_EQ(combo->GetCount(), 4); });
  ExpectScreen("weather");

  struct Row {
    UINT combo;
    int row;
    const char* query;
  } rows[] = {
      {1000, 0, "aid=A_WE_001&city=01"},
      {1000, 3, "aid=A_WE_001&city=04"},
      {1001, 1, "aid=A_WE_001&city=07"},
      {1003, 3, "aid=A_WE_001&city=17"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.query);
    ASSERT_TRUE(ChooseInCombo(row.combo, row.row));
    EXPECT_EQ(Heard(), (Log{std::string("request ") + row.query}));
    EXPECT_EQ(Remembered(), row.query) << "the weather tile asks for it next time";
  }
}

TEST_F(WeatherTest, ChoicesFromElsewhereAreIgnored) {
  Show("we-001-weather-01");
  struct Row {
    WPARAM city;
    LPARAM control;
    LRESULT result;
  } rows[] = {{1, 999, -1}, {1, 1004, -1}, {4, 1000, 0}, {WPARAM(-1), 1003, 0}};
  for (const Row& row : rows) {
    LRESULT result = 0;
    h().OnUi([&] { result = screen().SendMessage(WM_ZT_COMBOSELECT, row.city, row.control); });
    EXPECT_EQ(result, row.result);
  }
  EXPECT_EQ(Heard(), Log{});
  EXPECT_EQ(Remembered(), "");
}

TEST_F(WeatherTest, TwoRegionsLeaveTheRestEmpty) {
  Show("we-001-weather-two-regions");
  EXPECT_EQ(ComboRects(), (std::vector<RECT>{{14, 356, 466, 416}, {14, 432, 466, 492}}));
  ExpectScreen("weather_two_regions");
}

// The glacier region has places without names: its combo box shows the region and opens nothing.
TEST_F(WeatherTest, ARegionOfUnnamedPlacesOpensNothing) {
  Show("we-001-weather-empty-cities");
  EXPECT_EQ(ComboRects().size(), 3u);
  EXPECT_FALSE(ChooseInCombo(1001, 0));
  EXPECT_EQ(Heard(), Log{});
  ASSERT_TRUE(ChooseInCombo(1002, 0));
  EXPECT_EQ(Heard(), (Log{"request aid=A_WE_001&city=14"}));
}

TEST_F(WeatherTest, APlaceTitleWithoutBarIsDrawnAlone) {
  Show("we-001-weather-plain-title");
  ExpectScreen("weather_plain_title");
}

// Values of seven characters, as long as the records hold, stay in their boxes: drawn smaller
// where they do not fit.
// Long values stay in their boxes, and the three values of the panel keep one size.
TEST_F(WeatherTest, LongValuesStayInTheirBoxes) {
  DrawnSizes sizes;
  Show("we-001-weather-01", [] {
    WStrCpyN(WeatherInfoData.temperature, 8, u"-17.125");
    WStrCpyN(WeatherInfoData.windSpeed, 8, u"1234.56");
    WStrCpyN(WeatherInfoData.humidity, 8, u"100.000");
  });
  const int temperature = sizes.Cell(u"Temperature : -17.125\u02DAC");
  EXPECT_GT(temperature, 14);
  EXPECT_EQ(sizes.Cell(u"Wind Speed : 1234.56m/s"), temperature);
  EXPECT_EQ(sizes.Cell(u"Humidity : 100.000%"), temperature);
  ExpectScreen("weather_long_values");
}

}  // namespace
