// The loop's clock. The program runs on the real monotonic clock; tests switch to a virtual clock
// that only moves when told to, or when a message loop has nothing to do but wait for its next
// timer (it then jumps straight to that timer's due time, so long time-outs cost no wall time).
#pragma once

#include <cstdint>

// Switches the whole process to a virtual clock that reads startMs until advanced.
void PalUseVirtualClock(uint64_t startMs);
// Switches back to the real monotonic clock (the default).
void PalUseRealClock();
bool PalIsVirtualClock();
// Milliseconds on the current clock (monotonic; its origin has no meaning).
uint64_t PalNowMs();
// Virtual clock: moves it forward by ms and wakes every loop so due timers are delivered.
// Real clock: does nothing.
void PalAdvanceClock(uint64_t ms);
// Virtual clock: how long (real milliseconds) an idle loop that watches descriptors waits for
// them before it jumps to its next timer, so that a peer on loopback gets to answer before a
// time-out fires. Default 50.
void PalSetVirtualIdleGrace(int realMs);
// Virtual clock: instead of the idle grace, an idle loop that watches descriptors jumps to its
// next timer as soon as nothing is readable and `quiet(context)` says no peer has work under
// way (for a test server: every answer it will send is sent and delivered). Null: the grace
// again.
void PalSetVirtualIdleCheck(bool (*quiet)(void* context), void* context);
