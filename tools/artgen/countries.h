// The flag of each of the server's country codes: the two-letter region whose national flag it
// shows. An empty region means the flag is drawn from its own definition in the generator (a
// former or Olympic flag the emoji font does not carry, or the neutral flag of "NONE"). Which
// picture shows which code comes from the program's own code list (codes/CodeLists.h), never
// from the order here.
#pragma once

#include <string>

#include "codes/CodeLists.h"

namespace artgen {

struct Country {
  const char* code;    // the server's three-letter code
  const char* region;  // two-letter region of the emoji font, or "" for a drawn flag
};

// clang-format off
constexpr Country kCountryFlags[] = {
    {"NONE", ""},   {"AHO", ""},    {"ALB", "AL"},  {"ALG", "DZ"},  {"AND", "AD"},  {"ARG", "AR"},
    {"ARM", "AM"},  {"ASA", "AS"},  {"AUS", "AU"},  {"AUT", "AT"},  {"AZE", "AZ"},  {"BAH", "BS"},
    {"BAR", "BB"},  {"BEL", "BE"},  {"BER", "BM"},  {"BHU", "BT"},  {"BIH", "BA"},  {"BLR", "BY"},
    {"BOL", "BO"},  {"BRA", "BR"},  {"BRU", "BN"},  {"BUL", "BG"},  {"CAN", "CA"},  {"CHI", "CL"},
    {"CHN", "CN"},  {"CMR", "CM"},  {"COL", "CO"},  {"CRC", "CR"},  {"CRO", "HR"},  {"CUB", "CU"},
    {"CYP", "CY"},  {"CZE", "CZ"},  {"DEN", "DK"},  {"EGY", "EG"},  {"ESA", "SV"},  {"ESP", "ES"},
    {"EST", "EE"},  {"ETH", "ET"},  {"FIJ", "FJ"},  {"FIN", "FI"},  {"FRA", "FR"},  {"GBR", "GB"},
    {"GEO", "GE"},  {"GER", "DE"},  {"GHA", "GH"},  {"GRE", "GR"},  {"GRN", "GD"},  {"GUA", "GT"},
    {"GUM", "GU"},  {"HKG", "HK"},  {"HON", "HN"},  {"HUN", "HU"},  {"IND", "IN"},  {"IRI", "IR"},
    {"IRL", "IE"},  {"ISL", "IS"},  {"ISR", "IL"},  {"ISV", "VI"},  {"ITA", "IT"},  {"JAM", "JM"},
    {"JPN", "JP"},  {"KAZ", "KZ"},  {"KEN", "KE"},  {"KGZ", "KG"},  {"KOR", "KR"},  {"KUW", "KW"},
    {"LAT", "LV"},  {"LIB", "LB"},  {"LIE", "LI"},  {"LTU", "LT"},  {"LUX", "LU"},  {"MAD", "MG"},
    {"MAR", "MA"},  {"MDA", "MD"},  {"MEX", "MX"},  {"MGL", "MN"},  {"MKD", "MK"},  {"MNE", "ME"},
    {"MON", "MC"},  {"NAM", "NA"},  {"NED", "NL"},  {"NEP", "NP"},  {"NGR", "NG"},  {"NOR", "NO"},
    {"NZL", "NZ"},  {"PAK", "PK"},  {"PER", "PE"},  {"PHI", "PH"},  {"POL", "PL"},  {"POR", "PT"},
    {"PRK", "KP"},  {"PUR", "PR"},  {"ROU", "RO"},  {"RUS", "RU"},  {"RSA", "ZA"},  {"SAM", "WS"},
    {"SEN", "SN"},  {"SER", "RS"},  {"SIN", "SG"},  {"SLO", "SI"},  {"SMR", "SM"},  {"SRB", "RS"},
    {"SUI", "CH"},  {"SVK", "SK"},  {"SWE", "SE"},  {"SWZ", "SZ"},  {"THA", "TH"},  {"TJK", "TJ"},
    {"TKM", "TM"},  {"TPE", ""},    {"TRI", "TT"},  {"TUR", "TR"},  {"UKR", "UA"},  {"URU", "UY"},
    {"USA", "US"},  {"UZB", "UZ"},  {"UAE", "AE"},  {"VEN", "VE"},  {"ZIM", "ZW"},
};
// clang-format on

constexpr int kCountryCount = codes::kCountryCount;

// A code of the shared list as text (the codes are ASCII).
inline std::string CodeText(const char16_t* code) {
  std::string text;
  for (; code != nullptr && *code != 0; ++code) text += static_cast<char>(*code);
  return text;
}

// The server's code of flag `index` (40000 + index).
inline std::string CountryCode(int index) { return CodeText(codes::kCountryCodes[index]); }

// The flag's entry for a code, or null when the table has none.
inline const Country* FlagOf(const std::string& code) {
  for (const Country& country : kCountryFlags)
    if (code == country.code) return &country;
  return nullptr;
}

}  // namespace artgen
