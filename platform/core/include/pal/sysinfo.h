// Memory status and the local time.
#pragma once

#include "pal/types.h"

// Byte figures as 32-bit fields. The system prints them with "%d", so a figure above
// 0x7FFFFFFF is clamped to 0x7FFFFFFF (this host has more memory than a 32-bit field holds).
// Physical figures come from the host; the virtual pair is this process's address space
// measured against a nominal total of 0x7FFFFFFF, so total - available = in use.
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;  // percent of physical memory in use
  DWORD dwTotalPhys;
  DWORD dwAvailPhys;
  DWORD dwTotalPageFile;
  DWORD dwAvailPageFile;
  DWORD dwTotalVirtual;
  DWORD dwAvailVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;

void GlobalMemoryStatus(LPMEMORYSTATUS status);

// The wall-clock local time (the host's time zone).
void GetLocalTime(SYSTEMTIME* time);
// Test seam: from now on GetLocalTime reports this date (the weekday to match, the time of day
// still the host's). A year of 0 goes back to the host's date.
void PalPinLocalDate(WORD year, WORD month, WORD day);

// Clamps a byte figure into the status record's fields.
constexpr DWORD PalClampMemoryFigure(unsigned long long bytes) {
  return bytes > 0x7FFFFFFFull ? 0x7FFFFFFFu : static_cast<DWORD>(bytes);
}
