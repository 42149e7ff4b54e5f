// The code lookups: codes to picture indexes, section titles to header pictures.
#include <gtest/gtest.h>

#include "CodeTables.h"

namespace {

// Each row pairs one of four lookups with a code and the index it must give. An unknown code, an
// empty string and null fall to the same index within one table: 119 for countries, 17 for
// weather, 3 for medals. Lower-case "usa" and "g" fall there too, so case counts in these lookups.
TEST(CodeTables, Lookups) {
  struct Row {
    int (*lookup)(LPCWSTR);
    const char16_t* code;
    int index;
  } rows[] = {
      {GetCountryIndex, u"NONE", 0},  {GetCountryIndex, u"RUS", 93},   {GetCountryIndex, u"RSA", 94},
      {GetCountryIndex, u"SER", 97},  {GetCountryIndex, u"SRB", 101},  {GetCountryIndex, u"ZIM", 118},
      {GetCountryIndex, u"usa", 119}, {GetCountryIndex, u"", 119},     {GetCountryIndex, nullptr, 119},
      {GetSportIndex, u"AS", 0},      {GetSportIndex, u"SS", 14},      {GetSportIndex, u"XX", 15},
      {GetWeatherIndex, u"wind", 16}, {GetWeatherIndex, u"h-rain", 12}, {GetWeatherIndex, u"", 17},
      {GetWeatherIndex, nullptr, 17}, {GetMedalIndex, u"G", 0},        {GetMedalIndex, u"B", 2},
      {GetMedalIndex, u"g", 3},       {GetMedalIndex, u"GS", 3},       {GetMedalIndex, nullptr, 3},
  };
  for (const Row& row : rows) {
    // On failure the message gives the code's length, with 99 standing for null, to tell the rows
    // apart.
    EXPECT_EQ(row.lookup(row.code), row.index) << (row.code ? std::u16string(row.code).size() : 99);
  }
}

// A title matches a row it equals or starts, ignoring case; the first such row wins.
TEST(CodeTables, TitlePictures) {
  struct Row {
    const char16_t* title;
    UINT picture;
  } rows[] = {
      {u"Medals", 23011},      {u"news", 23013},   {u"News Release", 23014}, {u"S", 23015},
      {u"Sports News", 23027}, {u"VENUES", 23025}, {u"Venue", 23025},        {u"Countries", 0},
      {u"", 23011},            {u"Help", 23029},   {u"feature stories", 23028},
  };
  // Worked cases: "S" gets 23015 ahead of "Sports News" at 23027 because its row comes first,
  // "Venue" and "VENUES" share 23025, and "Countries" matches nothing and gives 0. An empty title
  // starts every row, so it takes 23011 from the first one.
  for (const Row& row : rows) EXPECT_EQ(GetTitleImageId(row.title), row.picture);
}

}  // namespace
