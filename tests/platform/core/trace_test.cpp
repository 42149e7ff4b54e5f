/*
 * Checks that DebugTrace lines reach a capture object formatted and whole, even when written from
 * several threads, and that console text reaches standard output as UTF-8.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "pal/trace.h"

namespace {

TEST(Trace, CaptureSeesExactLinesFromEveryThread) {
  PalTraceCapture capture;
  DebugTrace(u"[CZorvTesra_ProtocolParser] loadXML() \r\n");
  DebugTrace(u"[CZorvTesra_DataManager] OnError(code:%d) \r\n", -2);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) DebugTrace(u"[T%d] line %d\r\n", t, i);
    });
  for (auto& th : threads) th.join();

  const auto lines = capture.lines();
  // Two direct lines plus 4 threads times 100 lines make 402, so no line was lost or merged.
  ASSERT_EQ(lines.size(), 402u);
  EXPECT_EQ(lines[0], u"[CZorvTesra_ProtocolParser] loadXML() \r\n");
  EXPECT_EQ(lines[1], u"[CZorvTesra_DataManager] OnError(code:-2) \r\n");
  EXPECT_TRUE(capture.contains(u"[T3] line 99\r\n"));
  capture.clear();
  EXPECT_TRUE(capture.lines().empty());
}

TEST(Trace, ConsoleGoesToStandardOutput) {
  testing::internal::CaptureStdout();
  ConsoleWrite(u"[Zorv][TI] caf\u00E9\r\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Zorv][TI] caf\xC3\xA9\r\n");
}

}  // namespace
