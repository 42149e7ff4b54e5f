/*
 * Builds and prints one console line of physical and virtual memory use with the local time. The
 * largest virtual use seen is kept in a global that only grows.
 */
#include "MemoryStatus.h"

#include <climits>

#include "pal/format.h"
#include "pal/trace.h"

DWORD g_nMaxVirtualUsed = 0;

namespace {

// The line's fields are "%d": every figure is handed over as an int, clamped.
int Field(unsigned long long bytes) { return bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes); }

// Used memory is total minus available, and 0 instead of wrapping round when available exceeds
// total.
unsigned long long Used(DWORD total, DWORD available) { return total >= available ? total - available : 0; }

}  // namespace

std::u16string FormatMemoryStatusLine(const MEMORYSTATUS& status, const SYSTEMTIME& time, DWORD maxVirtualUsed,
                                      LPCWSTR tag) {
  const unsigned long long virtualUsed = Used(status.dwTotalVirtual, status.dwAvailVirtual);
  return FormatWStr(
      u"[Zorv][TI][%02d.%02d %02d:%02d:%02d]  Phys [%d/%d(%d)] Virtual[%d/%d(%d)] Amount of Inc/Dec[%d (Max[%d]]%s\r\n",
      int(time.wMonth), int(time.wDay), int(time.wHour), int(time.wMinute), int(time.wSecond),
      Field(Used(status.dwTotalPhys, status.dwAvailPhys)), Field(status.dwTotalPhys), Field(status.dwAvailPhys),
      Field(virtualUsed), Field(status.dwTotalVirtual), Field(status.dwAvailVirtual), Field(virtualUsed),
      Field(maxVirtualUsed), tag ? tag : u"");
}

void PrintMemoryStatus(LPCWSTR tag) {
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  const DWORD used = status.dwTotalVirtual >= status.dwAvailVirtual ? status.dwTotalVirtual - status.dwAvailVirtual : 0;
  // The maximum is raised before the line is built, so it never shows less than this call's own
  // use: 12 MB used after a 10 MB peak prints Max 12 MB.
  if (g_nMaxVirtualUsed < used) g_nMaxVirtualUsed = used;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  ConsoleWrite(FormatMemoryStatusLine(status, now, g_nMaxVirtualUsed, tag).c_str());
}
