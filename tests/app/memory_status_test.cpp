// The memory line: its fixed layout, figures clamped to its 32-bit fields, the largest figure kept.
#include <gtest/gtest.h>

#include <string>

#include "MemoryStatus.h"
#include "pal/wstr.h"

namespace {

std::string Narrow(const std::u16string& s) { return WStrToUtf8(s); }

TEST(MemoryStatus, LineLayoutAndClampedFigures) {
  const SYSTEMTIME time{2010, 2, 5, 12, 7, 8, 9, 0};
  const struct {
    MEMORYSTATUS status;
    DWORD max;
    const char* line;
  } rows[] = {
      {{0, 0, 1000, 400, 0, 0, 5000, 3000}, 2000,
       "[Zorv][TI][02.12 07:08:09]  Phys [600/1000(400)] Virtual[2000/5000(3000)] Amount of Inc/Dec[2000 "
       "(Max[2000]]<tag %s>\r\n"},
      // Figures beyond the signed field show as its largest value, never as a negative number.
      {{0, 0, 0xFFFFFFFFu, 0x80000000u, 0, 0, 0xFFFFFFFFu, 0}, 0xFFFFFFFFu,
       "[Zorv][TI][02.12 07:08:09]  Phys [2147483647/2147483647(2147483647)] Virtual[2147483647/2147483647(0)] "
       "Amount of Inc/Dec[2147483647 (Max[2147483647]]<tag %s>\r\n"},
      // Available above total (a figure clamped on the way) counts as nothing in use.
      {{0, 0, 10, 20, 0, 0, 10, 20}, 0,
       "[Zorv][TI][02.12 07:08:09]  Phys [0/10(20)] Virtual[0/10(20)] Amount of Inc/Dec[0 (Max[0]]<tag %s>\r\n"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Narrow(FormatMemoryStatusLine(row.status, time, row.max, u"<tag %s>")), row.line);
  }
}

TEST(MemoryStatus, TheLargestFigureSoFarIsKept) {
  g_nMaxVirtualUsed = 0;
  PrintMemoryStatus(u"[test] first");
  const DWORD first = g_nMaxVirtualUsed;
  EXPECT_GT(first, 0u);
  // Larger than anything the memory status reports.
  g_nMaxVirtualUsed = 0xFFFFFFFFu;
  PrintMemoryStatus(u"[test] later");
  EXPECT_EQ(g_nMaxVirtualUsed, 0xFFFFFFFFu);
  g_nMaxVirtualUsed = 0;
}

}  // namespace
