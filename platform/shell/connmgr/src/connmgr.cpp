/*
 * Answers each connection-manager call from a test-settable behaviour record shared under one
 * mutex. Every call is counted first, even one rejected for a null argument. Connections are event
 * handles made by NewConnection, and ConnMgrReleaseConnection closes them. PalConnMgrSetBehaviour
 * swaps the answers and zeroes the counts under the same lock, so a test sees counts only for
 * calls made after its setup.
 */
#include "pal/connmgr.h"

#include <mutex>

#include "pal/connmgr_control.h"
#include "pal/handle.h"
#include "pal/sync.h"

namespace {

// One lock covers both the answers and the counts, so PalConnMgrGetCalls returns a consistent
// copy.
std::mutex g_mu;
PalConnMgrBehaviour g_behaviour;
PalConnMgrCalls g_calls;

// Every connection is an event handle: a requested connection can be waited on, and any of them
// is given back with CloseHandle on release.
HANDLE NewConnection(bool signalled) { return CreateEvent(nullptr, TRUE, signalled ? TRUE : FALSE, nullptr); }

}  // namespace

HRESULT ConnMgrMapURL(LPCWSTR pwszURL, GUID* pguid, DWORD* pdwIndex) {
  std::lock_guard<std::mutex> lock(g_mu);
  ++g_calls.map;
  if (!pwszURL || !pguid) return E_INVALIDARG;
  if (FAILED(g_behaviour.mapResult)) return g_behaviour.mapResult;
  // One network reaches everything: the "Internet" destination.
  *pguid = GUID{0x436EF144, 0xB4FB, 0x4863, {0xA0, 0x41, 0x8F, 0x90, 0x5A, 0x62, 0xC5, 0x72}};
  if (pdwIndex) *pdwIndex = 0;
  return g_behaviour.mapResult;
}

HRESULT ConnMgrEstablishConnectionSync(CONNMGR_CONNECTIONINFO* pConnInfo, HANDLE* phConnection,
                                       DWORD dwTimeout, DWORD* pdwStatus) {
  std::lock_guard<std::mutex> lock(g_mu);
  ++g_calls.establishSync;
  if (!pConnInfo || !phConnection) return E_INVALIDARG;
  *phConnection = nullptr;
  // Written even when the scripted result fails, so a test can pair a failure with a status such
  // as CONNMGR_STATUS_CONNECTIONFAILED.
  if (pdwStatus) *pdwStatus = g_behaviour.establishSyncStatus;
  if (FAILED(g_behaviour.establishSyncResult)) return g_behaviour.establishSyncResult;
  *phConnection = NewConnection(true);
  // A failed CreateEvent becomes E_OUTOFMEMORY. Otherwise the scripted result is returned, and it
  // may be a success code other than S_OK.
  return *phConnection ? g_behaviour.establishSyncResult : E_OUTOFMEMORY;
}

HRESULT ConnMgrEstablishConnection(CONNMGR_CONNECTIONINFO* pConnInfo, HANDLE* phConnection) {
  std::lock_guard<std::mutex> lock(g_mu);
  ++g_calls.establish;
  if (!pConnInfo || !phConnection) return E_INVALIDARG;
  *phConnection = nullptr;
  if (FAILED(g_behaviour.establishResult)) return g_behaviour.establishResult;
  *phConnection = NewConnection(g_behaviour.requestSignalled);
  return *phConnection ? g_behaviour.establishResult : E_OUTOFMEMORY;
}

HRESULT ConnMgrConnectionStatus(HANDLE hConnection, DWORD* pdwStatus) {
  std::lock_guard<std::mutex> lock(g_mu);
  ++g_calls.status;
  if (!hConnection || !pdwStatus) return E_INVALIDARG;
  if (FAILED(g_behaviour.statusResult)) return g_behaviour.statusResult;
  *pdwStatus = g_behaviour.status;
  return g_behaviour.statusResult;
}

HRESULT ConnMgrReleaseConnection(HANDLE hConnection, LONG lCache) {
  std::lock_guard<std::mutex> lock(g_mu);
  ++g_calls.release;
  if (!hConnection) return E_INVALIDARG;
  // Closed even when releaseResult is a failure, so the caller must not use the handle afterwards.
  CloseHandle(hConnection);
  return g_behaviour.releaseResult;
}

HRESULT ConnMgrProviderMessage(HANDLE hConnection, const GUID* pguidProvider, DWORD* pdwIndex,
                               DWORD dwMsg1, DWORD dwMsg2, BYTE* pParams, ULONG cbParamSize) {
  std::lock_guard<std::mutex> lock(g_mu);
  ++g_calls.provider;
  if (!hConnection || !pguidProvider) return E_INVALIDARG;
  return g_behaviour.providerResult;
}

void PalConnMgrSetBehaviour(const PalConnMgrBehaviour& behaviour) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_behaviour = behaviour;
  g_calls = PalConnMgrCalls{};
}

PalConnMgrCalls PalConnMgrGetCalls() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_calls;
}

// Goes through the setter, so a reset also zeroes the counts.
void PalConnMgrReset() { PalConnMgrSetBehaviour(PalConnMgrBehaviour{}); }
