// The program's string table: the texts the program shows itself (failure messages, the landscape
// warning, the section labels of the participants entry page). Registered once at start-up and
// read with LoadString through ProgramString.
#pragma once

#include <string>

#include "pal/types.h"

// Message texts.
constexpr UINT IDS_UNKNOWN_ERROR = 4016;
constexpr UINT IDS_CONNECTION_FAILURE = 4017;
constexpr UINT IDS_NO_RESPONSE = 4018;
constexpr UINT IDS_NETWORK_FAILURE = 4019;
constexpr UINT IDS_CANNOT_WRITE = 4020;
constexpr UINT IDS_CANNOT_READ = 4021;
constexpr UINT IDS_MEMORY_ERROR = 4022;
constexpr UINT IDS_NO_SPACE = 4023;
constexpr UINT IDS_NOT_IN_SERVICE = 4024;
constexpr UINT IDS_AUTHORIZATION = 4025;
constexpr UINT IDS_DATA_ERROR = 4043;
constexpr UINT IDS_NO_DATA = 4044;
// Section labels of the participants entry page.
constexpr UINT IDS_ATHLETES = 4026;
constexpr UINT IDS_COACH = 4027;
constexpr UINT IDS_JUDGES = 4028;
// The warning shown when the program starts on a landscape screen.
constexpr UINT IDS_LANDSCAPE = 11000;

// Makes the table known to LoadString (idempotent).
void RegisterProgramStrings();

// The text of string id (registering the table first); empty for an unknown id.
std::u16string ProgramString(UINT id);
