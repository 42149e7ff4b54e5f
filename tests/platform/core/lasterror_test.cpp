/*
 * Checks that a last-error code set on one thread reads as zero on another.
 */
#include <gtest/gtest.h>

#include <thread>

#include "pal/types.h"

TEST(LastError, IsKeptPerThread) {
  SetLastError(ERROR_ALREADY_EXISTS);
  DWORD other = 1;
  std::thread([&] { other = GetLastError(); }).join();
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}
