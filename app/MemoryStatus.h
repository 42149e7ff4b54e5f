// The memory line printed each time a page is about to be shown, so that memory growth across page
// changes can be followed on the console:
//   [Zorv][TI][MM.DD hh:mm:ss]  Phys [used/total(available)] Virtual[used/total(available)]
//   Amount of Inc/Dec[used (Max[largest used so far]]<tag>
// (one line). Figures are bytes as the memory-status call reports them; a figure that does not fit
// the line's signed 32-bit fields is shown as 2147483647.
#pragma once

#include <string>

#include "pal/sysinfo.h"
#include "pal/types.h"

// The largest virtual-memory figure in use printed so far (0 at start).
extern DWORD g_nMaxVirtualUsed;

// Reads the memory status and the local time, raises g_nMaxVirtualUsed, writes the line to
// standard output.
void PrintMemoryStatus(LPCWSTR tag);

// The line for the given figures (no state read or changed).
std::u16string FormatMemoryStatusLine(const MEMORYSTATUS& status, const SYSTEMTIME& time, DWORD maxVirtualUsed,
                                      LPCWSTR tag);
