// Test control of the connection-manager stand-in: what each operation answers, and how often
// each was called.
#pragma once

#include "pal/types.h"

struct PalConnMgrBehaviour {
  HRESULT mapResult = S_OK;
  HRESULT establishSyncResult = S_OK;
  DWORD establishSyncStatus = 0x10;  // connected
  HRESULT establishResult = S_OK;
  bool requestSignalled = true;  // a requested connection's handle is signalled at once
  HRESULT statusResult = S_OK;
  DWORD status = 0x10;  // what ConnMgrConnectionStatus reports
  HRESULT releaseResult = S_OK;
  HRESULT providerResult = E_NOTIMPL;
};

struct PalConnMgrCalls {
  int map = 0;
  int establishSync = 0;
  int establish = 0;
  int status = 0;
  int release = 0;
  int provider = 0;
};

// Sets the answers and zeroes the call counts.
void PalConnMgrSetBehaviour(const PalConnMgrBehaviour& behaviour);
PalConnMgrCalls PalConnMgrGetCalls();
// Back to the defaults (always connected), counts zeroed.
void PalConnMgrReset();
