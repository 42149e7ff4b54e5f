// The countries of the picture library's flag family, in flag order (flag 40000 + index and
// 40300 + index), each with the two-letter region whose national flag it shows. An empty region
// means the flag is drawn from its own definition in the generator (a former or Olympic flag the
// emoji font does not carry, or the neutral flag of index 0).
#pragma once

namespace artgen {

struct Country {
  const char* code;    // the server's three-letter code
  const char* region;  // two-letter region of the emoji font, or "" for a drawn flag
};

constexpr int kCountryCount = 119;

// clang-format off
constexpr Country kCountryFlags[kCountryCount] = {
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

}  // namespace artgen
