#include "pal/sysinfo.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The pinned date as year * 10000 + month * 100 + day; 0 when the host's date is reported.
std::atomic<uint32_t> g_pinnedDate{0};

// A "Name:   1234 kB" figure of a /proc file, in bytes; false when absent.
bool procFigure(const char* file, const char* name, unsigned long long& bytes) {
  FILE* f = std::fopen(file, "re");
  if (!f) return false;
  char line[256];
  const size_t len = std::strlen(name);
  bool found = false;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, name, len) != 0 || line[len] != ':') continue;
    unsigned long long kb = 0;
    if (std::sscanf(line + len + 1, "%llu", &kb) == 1) {
      bytes = kb * 1024ull;
      found = true;
    }
    break;
  }
  std::fclose(f);
  return found;
}

}  // namespace

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  unsigned long long total = 0, avail = 0, swapTotal = 0, swapFree = 0, vm = 0;
  procFigure("/proc/meminfo", "MemTotal", total);
  if (!procFigure("/proc/meminfo", "MemAvailable", avail)) procFigure("/proc/meminfo", "MemFree", avail);
  procFigure("/proc/meminfo", "SwapTotal", swapTotal);
  procFigure("/proc/meminfo", "SwapFree", swapFree);
  procFigure("/proc/self/status", "VmSize", vm);
  *status = MEMORYSTATUS{};
  status->dwLength = sizeof(MEMORYSTATUS);
  status->dwMemoryLoad = total ? static_cast<DWORD>((total - (avail < total ? avail : total)) * 100 / total) : 0;
  status->dwTotalPhys = PalClampMemoryFigure(total);
  status->dwAvailPhys = PalClampMemoryFigure(avail);
  status->dwTotalPageFile = PalClampMemoryFigure(swapTotal);
  status->dwAvailPageFile = PalClampMemoryFigure(swapFree);
  const DWORD nominal = 0x7FFFFFFFu;
  const DWORD used = PalClampMemoryFigure(vm);
  status->dwTotalVirtual = nominal;
  status->dwAvailVirtual = nominal - used;
}

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  time->wYear = static_cast<WORD>(tm.tm_year + 1900);
  time->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  time->wDay = static_cast<WORD>(tm.tm_mday);
  time->wHour = static_cast<WORD>(tm.tm_hour);
  time->wMinute = static_cast<WORD>(tm.tm_min);
  time->wSecond = static_cast<WORD>(tm.tm_sec);
  time->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
  if (const uint32_t pinned = g_pinnedDate.load()) {
    std::tm date{};
    date.tm_year = static_cast<int>(pinned / 10000) - 1900;
    date.tm_mon = static_cast<int>(pinned / 100 % 100) - 1;
    date.tm_mday = static_cast<int>(pinned % 100);
    date.tm_hour = 12;
    timegm(&date);  // fills in the weekday
    time->wYear = static_cast<WORD>(pinned / 10000);
    time->wMonth = static_cast<WORD>(pinned / 100 % 100);
    time->wDay = static_cast<WORD>(pinned % 100);
    time->wDayOfWeek = static_cast<WORD>(date.tm_wday);
  }
}

void PalPinLocalDate(WORD year, WORD month, WORD day) {
  g_pinnedDate.store(year == 0 ? 0u : static_cast<uint32_t>(year) * 10000 + month * 100u + day);
}
