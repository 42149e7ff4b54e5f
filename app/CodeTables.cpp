/*
 * Turns server codes into table indexes by exact string comparison, and a section title into its
 * header picture by a case-blind prefix match over an ordered table. Each lookup scans its
 * constant table from the start, and nothing is cached or changed.
 */
#include "CodeTables.h"

#include "pal/wstr.h"

namespace {

// The country and sport codes are shared with the artwork generator (codes/CodeLists.h).
const WCHAR* const (&kCountries)[kCountryCodes] = codes::kCountryCodes;
const WCHAR* const (&kSports)[kSportCodes] = codes::kSportCodes;

const WCHAR* const kWeather[kWeatherCodes] = {u"clr",  u"sun",   u"bliz", u"pc",     u"mcdy", u"cldy",
                                              u"ts",   u"unst",  u"fog",  u"lv",     u"shwrs", u"rain",
                                              u"h-rain", u"r-s", u"l-s",  u"snow",   u"wind"};

const WCHAR* const kMedals[kMedalLetters] = {u"G", u"S", u"B"};

struct TitleRow {
  const WCHAR* title;
  UINT picture;
};
// Looked at in this order: a title that is a prefix of several rows takes the first.
const TitleRow kTitles[] = {
    {u"Medals", 23011},          {u"Today's Sports", 23017}, {u"Schedule & Result", 23015},
    {u"News", 23013},            {u"About Lorvane 2010", 23012}, {u"Weather", 23018},
    {u"Setting", 23016},         {u"News Release", 23014},   {u"Country", 23022},
    {u"Sports", 23024},          {u"Participants", 23023},   {u"Venue", 23025},
    {u"Venues", 23025},          {u"Sports News", 23027},    {u"Kesta News", 23026},
    {u"Help", 23029},            {u"feature stories", 23028},
};

template <size_t N>
int IndexOf(const WCHAR* const (&table)[N], LPCWSTR code) {
  // A null or empty code gives N, the same answer as an unknown code, so callers need only one
  // range check.
  if (code == nullptr || code[0] == 0) return static_cast<int>(N);
  for (size_t i = 0; i < N; ++i) {
    if (WStrCmp(code, table[i]) == 0) return static_cast<int>(i);
  }
  return static_cast<int>(N);
}

}  // namespace

int GetCountryIndex(LPCWSTR code) { return IndexOf(kCountries, code); }
int GetSportIndex(LPCWSTR code) { return IndexOf(kSports, code); }
int GetWeatherIndex(LPCWSTR code) { return IndexOf(kWeather, code); }
int GetMedalIndex(LPCWSTR letter) { return IndexOf(kMedals, letter); }

UINT GetTitleImageId(LPCWSTR title) {
  const size_t n = WStrLen(title);
  for (const TitleRow& row : kTitles) {
    // Only the given title's length is compared: "Sport" matches the "Sports" row, while "Venues"
    // passes over "Venue" because that row ends before six characters.
    if (WStrNICmp(title, row.title, n) == 0) return row.picture;
  }
  return 0;
}
