// Running the calling thread's message loop from a test.
#pragma once

#include <unistd.h>

#include <chrono>
#include <functional>

#include "pal/clock.h"
#include "pal/loop.h"

namespace commtest {

// Dispatches messages until done() holds. On the real clock it gives up after wallMs; on the
// virtual clock an idle loop waits (and so lets the clock jump to its next timer).
inline bool PumpUntil(const std::function<bool()>& done, int wallMs = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wallMs);
  MSG msg;
  while (!done()) {
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessage(&msg);
      continue;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (PalIsVirtualClock()) {
      WaitMessage();
    } else {
      usleep(200);
    }
  }
  return true;
}

// Dispatches every message that is ready now (socket notifications and due timers included)
// without ever waiting, so the virtual clock stays where it is; returns how many there were. A
// loop that keeps finding work (a socket reported over and over) is stopped at `limit`.
inline int DrainLoop(int limit = 1000) {
  int count = 0;
  MSG msg;
  while (count < limit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessage(&msg);
    ++count;
  }
  return count;
}

// Drains the loop until done() holds (wallMs of real time at most), never waiting in the loop
// itself, so a virtual clock stays where it is until the test moves it.
inline bool PumpHeld(const std::function<bool()>& done, int wallMs = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wallMs);
  while (!done()) {
    if (DrainLoop() > 0) continue;
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(100);
  }
  return true;
}

}  // namespace commtest
