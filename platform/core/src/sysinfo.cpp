/*
 * Reports host memory and local time in the Windows structures. GlobalMemoryStatus combines a
 * cached parse of /proc/meminfo with the process's virtual size from /proc/self/statm, and
 * GetLocalTime converts the realtime clock through localtime_r. PalPinLocalDate stores a packed
 * date in an atomic that GetLocalTime checks on every call; when it is set, it replaces the year,
 * month, day and weekday but keeps the host's time of day. The memory cache and its read time are
 * kept in function statics behind their own mutex, so callers on any thread share one recent read.
 */
#include "pal/sysinfo.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include <unistd.h>

namespace {

// The pinned date as year * 10000 + month * 100 + day; 0 when the host's date is reported.
std::atomic<uint32_t> g_pinnedDate{0};

// The host's memory figures in bytes, from one read of /proc/meminfo. Read at most every quarter
// second: the memory line is printed with every page, and the file is slow to produce.
struct HostMemory {
  unsigned long long total = 0, avail = 0, free = 0, swapTotal = 0, swapFree = 0;
  bool hasAvail = false;
};

HostMemory ReadHostMemory() {
  HostMemory m;
  FILE* f = std::fopen("/proc/meminfo", "re");
  if (!f) return m;
  char line[256];
  struct Field {
    const char* name;
    unsigned long long* bytes;
  } const fields[] = {{"MemTotal", &m.total},   {"MemAvailable", &m.avail},  {"MemFree", &m.free},
                      {"SwapTotal", &m.swapTotal}, {"SwapFree", &m.swapFree}};
  while (std::fgets(line, sizeof line, f)) {
    for (const Field& field : fields) {
      const size_t len = std::strlen(field.name);
      // The ':' check stops a field from matching a longer field name that begins with it.
      if (std::strncmp(line, field.name, len) != 0 || line[len] != ':') continue;
      unsigned long long kb = 0;
      if (std::sscanf(line + len + 1, "%llu", &kb) == 1) {
        *field.bytes = kb * 1024ull;
        // Older kernels may lack MemAvailable, so GlobalMemoryStatus uses MemFree when this stays
        // false.
        if (field.bytes == &m.avail) m.hasAvail = true;
      }
      break;
    }
  }
  std::fclose(f);
  return m;
}

HostMemory CachedHostMemory() {
  static std::mutex mutex;
  static HostMemory kept;
  static timespec readAt{};
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::lock_guard<std::mutex> lock(mutex);
  const long long ageMs = (now.tv_sec - readAt.tv_sec) * 1000LL + (now.tv_nsec - readAt.tv_nsec) / 1000000;
  // A zero tv_sec marks the first call, and a negative age counts as stale. Read at 10.900 s and
  // asked at 11.100 s: 1000 + (100000000 - 900000000) / 1000000 = 200 ms, so the kept copy is
  // returned.
  if (readAt.tv_sec == 0 || ageMs < 0 || ageMs >= 250) {
    kept = ReadHostMemory();
    readAt = now;
  }
  return kept;
}

// The process's virtual size in bytes (the first figure of /proc/self/statm, in pages).
unsigned long long ProcessVirtualSize() {
  FILE* f = std::fopen("/proc/self/statm", "re");
  if (!f) return 0;
  unsigned long long pages = 0;
  if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
  std::fclose(f);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // Falls back to 4096-byte pages if sysconf reports no page size.
  return pages * static_cast<unsigned long long>(pageSize > 0 ? pageSize : 4096);
}

}  // namespace

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  const HostMemory host = CachedHostMemory();
  const unsigned long long total = host.total, avail = host.hasAvail ? host.avail : host.free;
  const unsigned long long vm = ProcessVirtualSize();
  *status = MEMORYSTATUS{};
  status->dwLength = sizeof(MEMORYSTATUS);
  // Available memory is clamped to the total, so the load stays between 0 and 100: 8 GiB total and
  // 2 GiB available give (8 - 2) * 100 / 8 = 75.
  status->dwMemoryLoad = total ? static_cast<DWORD>((total - (avail < total ? avail : total)) * 100 / total) : 0;
  status->dwTotalPhys = PalClampMemoryFigure(total);
  status->dwAvailPhys = PalClampMemoryFigure(avail);
  status->dwTotalPageFile = PalClampMemoryFigure(host.swapTotal);
  status->dwAvailPageFile = PalClampMemoryFigure(host.swapFree);
  // The virtual total is a fixed figure, and the available part is that figure minus the process's
  // clamped virtual size.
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
  // Zero means nothing is pinned, and the host's date stays in place.
  if (const uint32_t pinned = g_pinnedDate.load()) {
    std::tm date{};
    date.tm_year = static_cast<int>(pinned / 10000) - 1900;
    date.tm_mon = static_cast<int>(pinned / 100 % 100) - 1;
    date.tm_mday = static_cast<int>(pinned % 100);
    date.tm_hour = 12;
    // timegm normalises the fields and sets tm_wday; noon stands in for the hour, since only the
    // weekday is used.
    timegm(&date);  // fills in the weekday
    time->wYear = static_cast<WORD>(pinned / 10000);
    time->wMonth = static_cast<WORD>(pinned / 100 % 100);
    time->wDay = static_cast<WORD>(pinned % 100);
    time->wDayOfWeek = static_cast<WORD>(date.tm_wday);
  }
}

void PalPinLocalDate(WORD year, WORD month, WORD day) {
  // A zero year clears the pin. Month and day are packed without any checks, as year * 10000 +
  // month * 100 + day.
  g_pinnedDate.store(year == 0 ? 0u : static_cast<uint32_t>(year) * 10000 + month * 100u + day);
}
