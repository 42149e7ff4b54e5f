#include "CodeTables.h"

#include "pal/wstr.h"

namespace {

// The order is the server's own and not alphabetical: "RUS" before "RSA", "UZB" before "UAE",
// and both "SER" and "SRB" stand in it.
const WCHAR* const kCountries[kCountryCodes] = {
    u"NONE", u"AHO", u"ALB", u"ALG", u"AND", u"ARG", u"ARM", u"ASA", u"AUS", u"AUT", u"AZE", u"BAH",
    u"BAR",  u"BEL", u"BER", u"BHU", u"BIH", u"BLR", u"BOL", u"BRA", u"BRU", u"BUL", u"CAN", u"CHI",
    u"CHN",  u"CMR", u"COL", u"CRC", u"CRO", u"CUB", u"CYP", u"CZE", u"DEN", u"EGY", u"ESA", u"ESP",
    u"EST",  u"ETH", u"FIJ", u"FIN", u"FRA", u"GBR", u"GEO", u"GER", u"GHA", u"GRE", u"GRN", u"GUA",
    u"GUM",  u"HKG", u"HON", u"HUN", u"IND", u"IRI", u"IRL", u"ISL", u"ISR", u"ISV", u"ITA", u"JAM",
    u"JPN",  u"KAZ", u"KEN", u"KGZ", u"KOR", u"KUW", u"LAT", u"LIB", u"LIE", u"LTU", u"LUX", u"MAD",
    u"MAR",  u"MDA", u"MEX", u"MGL", u"MKD", u"MNE", u"MON", u"NAM", u"NED", u"NEP", u"NGR", u"NOR",
    u"NZL",  u"PAK", u"PER", u"PHI", u"POL", u"POR", u"PRK", u"PUR", u"ROU", u"RUS", u"RSA", u"SAM",
    u"SEN",  u"SER", u"SIN", u"SLO", u"SMR", u"SRB", u"SUI", u"SVK", u"SWE", u"SWZ", u"THA", u"TJK",
    u"TKM",  u"TPE", u"TRI", u"TUR", u"UKR", u"URU", u"USA", u"UZB", u"UAE", u"VEN", u"ZIM",
};

const WCHAR* const kSports[kSportCodes] = {u"AS", u"BT", u"BS", u"CC", u"CU", u"FS", u"FR", u"IH",
                                           u"LG", u"NC", u"ST", u"SN", u"SJ", u"SB", u"SS"};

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
    if (WStrNICmp(title, row.title, n) == 0) return row.picture;
  }
  return 0;
}
