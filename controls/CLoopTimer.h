// A periodic step on the user-interface thread's loop: the frames of an animation (busy frames,
// fling frames, ticker steps). It runs as a multimedia event of the loop, so periods below the
// window timers' 10 ms minimum keep their length. Stopping the timer, or destroying it, guarantees
// that no later step runs, so a control that owns one as a member can never be stepped after its
// destruction.
//
// The arithmetic of a frame belongs in a plain step function that knows nothing of windows; the
// step given here only calls it and draws the result.
#pragma once

#include <functional>

#include "pal/loop.h"
#include "pal/types.h"

class CLoopTimer {
 public:
  CLoopTimer() = default;
  ~CLoopTimer() { Stop(); }
  CLoopTimer(const CLoopTimer&) = delete;
  CLoopTimer& operator=(const CLoopTimer&) = delete;

  // Runs step every periodMs (at least 1) from now on, in place of any step running so far.
  // A step that may destroy the timer's owner must return at once afterwards.
  BOOL Start(UINT periodMs, std::function<void()> step);
  void Stop();
  BOOL IsRunning() const { return m_nId != 0; }

 private:
  static void CALLBACK Tick(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

  UINT m_nId = 0;
  std::function<void()> m_step;
};
