/*
 * Registers the program's own texts with the platform's string table once, then reads any one of
 * them back by id through LoadString into a fixed buffer.
 */
#include "StringTable.h"

#include "ProcessState.h"
#include "pal/module.h"

namespace {

const PalStringEntry kStrings[] = {
    {IDS_UNKNOWN_ERROR, u"Unknown error."},
    {IDS_CONNECTION_FAILURE, u"Connection failure."},
    {IDS_NO_RESPONSE, u"No response from server."},
    {IDS_NETWORK_FAILURE, u"Network failure."},
    {IDS_CANNOT_WRITE, u"Cannot write to server."},
    {IDS_CANNOT_READ, u"Cannot read data from server."},
    {IDS_MEMORY_ERROR, u"Memory error."},
    {IDS_NO_SPACE, u"Not enough space to download."},
    {IDS_NOT_IN_SERVICE, u"Not in service."},
    {IDS_AUTHORIZATION, u"Authorization required."},
    {IDS_ATHLETES, u"Athletes"},
    {IDS_COACH, u"Coach"},
    {IDS_JUDGES, u"Judges"},
    {IDS_DATA_ERROR, u"Data error."},
    {IDS_NO_DATA, u"No data."},
    {IDS_LANDSCAPE, u"Zorv is not supported in landscape mode. Switch to Portrait."},
};

// The longest text of the table, and some room.
constexpr int kLongestString = 128;

}  // namespace

void RegisterProgramStrings() {
  // A function-local static initialiser runs the lambda only on the first call, so later calls
  // register nothing.
  static const bool registered = [] {
    PalRegisterStringTable(kStrings, sizeof kStrings / sizeof kStrings[0]);
    return true;
  }();
  (void)registered;
}

std::u16string ProgramString(UINT id) {
  RegisterProgramStrings();
  // The buffer holds 128 characters, so LoadString truncates any longer text.
  WCHAR buffer[kLongestString] = {};
  const int n = LoadString(g_hInstance, id, buffer, kLongestString);
  // A zero or negative count, as for an unknown id, gives an empty string.
  return std::u16string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}
