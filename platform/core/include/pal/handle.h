// Kernel object handles (files, searches, mutexes, events) share one table; CloseHandle closes any
// of them. A handle value is never reused within a run, so a stale handle fails instead of
// reaching another object.
#pragma once

#include "pal/types.h"

BOOL CloseHandle(HANDLE h);

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

// Waits on a mutex or an event (real time, not the loop's clock).
DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);
