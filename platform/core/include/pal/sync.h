// Mutexes and events. A named mutex is one per device root and spans processes: while any
// handle to it is open (in this or another process using the same root), CreateMutex of the
// same name returns a handle with the last error ERROR_ALREADY_EXISTS. The system drops a dead
// process's hold, so a crash leaves nothing stale behind. The hold is a lock file below the
// root; where that file cannot be made (a read-only root) the same hold is taken by name without
// a file, so the one-instance rule still holds.
// Waits use real time (they are not driven by the loop's clock).
#pragma once

#include "pal/handle.h"
#include "pal/types.h"

#define ERROR_NOT_OWNER 288L

// Initial ownership is taken only when the mutex is new (as the platform does).
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// Named events are not shared between processes; the name is ignored.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
