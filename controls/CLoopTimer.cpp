#include "CLoopTimer.h"

BOOL CLoopTimer::Start(UINT periodMs, std::function<void()> step) {
  Stop();
  m_step = std::move(step);
  m_nId = timeSetEvent(periodMs > 0 ? periodMs : 1, 0, &CLoopTimer::Tick,
                       reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
  return m_nId != 0;
}

void CLoopTimer::Stop() {
  if (m_nId != 0) timeKillEvent(m_nId);
  m_nId = 0;
}

void CALLBACK CLoopTimer::Tick(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* self = reinterpret_cast<CLoopTimer*>(user);
  // A stale event of a timer that was replaced by a newer Start never steps.
  if (self->m_nId != id || !self->m_step) return;
  self->m_step();
}
