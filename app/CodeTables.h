// The server names countries, sports, weather and medals by short codes and each page's section by
// its title; these lookups turn them into picture identifiers. Constant tables, no state.
//
// A code lookup gives the code's index, or the table's length for a null, empty or unknown code
// (compared exactly, case included). The index picks the pictures:
//   country  40000 + index (54 x 36) and 40300 + index (72 x 48)
//   sport    30000 / 30100 + index (108 x 108, normal and second look), 30400 / 30500 + index (62 x 62)
//   weather  60001 + index
//   medal    50000 + index ("G", "S", "B")
#pragma once

#include "codes/CodeLists.h"
#include "pal/types.h"

constexpr int kCountryCodes = codes::kCountryCount;
constexpr int kSportCodes = codes::kSportCount;
constexpr int kWeatherCodes = 17;
constexpr int kMedalLetters = 3;

int GetCountryIndex(LPCWSTR code);
int GetSportIndex(LPCWSTR code);
int GetWeatherIndex(LPCWSTR code);
int GetMedalIndex(LPCWSTR letter);

// The header picture of a section: the first row of the title table whose title starts with the
// given one, ignoring case (so the empty title gives the first row); 0 when none does.
UINT GetTitleImageId(LPCWSTR title);

// Picture families.
constexpr UINT kFlagPicture = 40000;
constexpr UINT kLargeFlagPicture = 40300;
constexpr UINT kSportPicture = 30000;
constexpr UINT kSportPictureSecond = 30100;
constexpr UINT kSmallSportPicture = 30400;
constexpr UINT kSmallSportPictureSecond = 30500;
constexpr UINT kWeatherPicture = 60001;
constexpr UINT kMedalPicture = 50000;
