// The server's country and sport codes, in the order that numbers their pictures: the code at
// index i has flag 40000 + i, sport tile 30000 + i and so on. The program looks codes up here and
// the artwork generator draws each picture for the code at its index, so the two cannot disagree.
// Plain constants with no dependencies, so that the generator can include them before anything
// else is built.
#pragma once

namespace codes {

inline constexpr int kCountryCount = 119;
inline constexpr int kSportCount = 15;

// The order is the server's own and not alphabetical: "RUS" before "RSA", "UZB" before "UAE",
// and both "SER" and "SRB" stand in it.
inline constexpr const char16_t* kCountryCodes[kCountryCount] = {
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

// AS alpine skiing, BT biathlon, BS bobsleigh, CC cross-country skiing, CU curling, FS figure
// skating, FR freestyle skiing, IH ice hockey, LG luge, NC Nordic combined, ST short track, SN
// skeleton, SJ ski jumping, SB snowboard, SS speed skating.
inline constexpr const char16_t* kSportCodes[kSportCount] = {u"AS", u"BT", u"BS", u"CC", u"CU", u"FS", u"FR", u"IH",
                                           u"LG", u"NC", u"ST", u"SN", u"SJ", u"SB", u"SS"};

}  // namespace codes
