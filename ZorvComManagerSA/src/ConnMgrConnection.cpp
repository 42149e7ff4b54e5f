/*
 * Keeps one connection-manager connection for the destination network of a URL. MapURL copies the
 * URL and maps it to m_guidDestNet, and FillRequest builds a request for that network from
 * m_nProxy and the GUID; Establish and Test both set the proxy and map first. Establish connects
 * synchronously and holds the handle. Test makes a short disabled request and always gives it
 * back. Status values reach the virtual hooks through OnStatusChange, which also sets
 * m_nReleaseCache for Release to pass on when the held handle is given back.
 */
#include "ConnMgrConnection.h"

#include <cstdlib>
#include <cstring>

#include "pal/handle.h"
#include "pal/trace.h"
#include "pal/wstr.h"

namespace {

// The provider that answers the connection query.
const GUID kProvider = {0xAF96B0BD, 0xA481, 0x482C, {0xA0, 0x94, 0xA8, 0x44, 0x87, 0x67, 0xA0, 0xC0}};

// Establish blocks up to 40 s for the connection.
constexpr DWORD kEstablishTimeoutMs = 40000;
// Test waits only 400 ms on its request handle, asking for a connection latency of at most 4000
// ms.
constexpr DWORD kTestWaitMs = 400;
constexpr ULONG kTestLatencyMs = 4000;

}  // namespace

ConnMgrConnection::ConnMgrConnection() {}

// Called from the destructor, Release's OnRelease reaches this class's empty hook, not a subclass
// override.
ConnMgrConnection::~ConnMgrConnection() {
  Release();
  std::free(m_pszUrl);
}

void ConnMgrConnection::FillRequest(CONNMGR_CONNECTIONINFO* info, DWORD params, BOOL disabled,
                                    ULONG latency) const {
  // Every field not set below stays 0; dwParams tells which of them count, so Establish's latency
  // of 0 is ignored because it passes only GUIDDESTNET.
  std::memset(info, 0, sizeof *info);
  info->cbSize = sizeof *info;
  info->dwParams = params;
  info->dwFlags = m_nProxy ? CONNMGR_FLAG_PROXY_HTTP : 0;
  info->dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
  info->bExclusive = FALSE;
  info->bDisabled = disabled;
  info->guidDestNet = m_guidDestNet;
  info->ulMaxConnLatency = latency;
}

HRESULT ConnMgrConnection::MapURL(const WCHAR* url) {
  // The old copy goes first, so after a null URL or failed allocation m_pszUrl is null while
  // m_guidDestNet keeps the previous mapping.
  std::free(m_pszUrl);
  m_pszUrl = nullptr;
  if (!url) return E_INVALIDARG;
  size_t n = WStrLen(url);
  m_pszUrl = static_cast<WCHAR*>(std::malloc((n + 1) * sizeof(WCHAR)));
  if (!m_pszUrl) return E_OUTOFMEMORY;
  // n + 1 wide characters include the terminator: for an 8-character URL, 18 bytes.
  std::memcpy(m_pszUrl, url, (n + 1) * sizeof(WCHAR));
  DWORD index = 0;
  return ConnMgrMapURL(m_pszUrl, &m_guidDestNet, &index);
}

HRESULT ConnMgrConnection::Establish(const WCHAR* url, int proxy) {
  DebugTrace(u"[ConnMgrConnection] Establish() \r\n");
  m_nProxy = proxy;
  HRESULT hr = MapURL(url);
  if (FAILED(hr)) return hr;
  CONNMGR_CONNECTIONINFO info;
  FillRequest(&info, CONNMGR_PARAM_GUIDDESTNET, FALSE, 0);
  HANDLE connection = nullptr;
  DWORD status = 0;
  HRESULT est = ConnMgrEstablishConnectionSync(&info, &connection, kEstablishTimeoutMs, &status);
  // Only a returned handle replaces the held one, which is released first with the current
  // m_nReleaseCache; with none returned, the old handle stays.
  if (connection) {
    Release();
    m_hConnection = connection;
  }
  m_dwLastStatus = status;
  if (FAILED(est)) {
    ReportError();
    // OnStatusChange below may set this again from the same status.
    m_nReleaseCache = 0;
  } else {
    OnEstablished();
  }
  OnStatusChange(status);
  // A failed establish still lets the request go ahead: its connect fails or times out.
  return hr;
}

// CONNECTED alone calls OnConnected; exactly DISCONNECTED calls OnDisconnected and sets the cache
// flag to 1, while other values carrying the DISCONNECTED bit report an error and set 0. Any other
// value changes nothing.
void ConnMgrConnection::OnStatusChange(DWORD status) {
  if (!(status & CONNMGR_STATUS_DISCONNECTED)) {
    if (status == CONNMGR_STATUS_CONNECTED) {
      OnConnected();
    } else if (status & CONNMGR_STATUS_WAITINGCONNECTION) {
      OnWaiting();
    }
    return;
  }
  if (status == CONNMGR_STATUS_DISCONNECTED) {
    OnDisconnected();
  } else {
    ReportError();
  }
  m_nReleaseCache = status == CONNMGR_STATUS_DISCONNECTED ? 1 : 0;
}

HRESULT ConnMgrConnection::ReportError() {
  // The platform shows its connection error report here; this one only has the log.
  DebugTrace(u"[ConnMgrConnection] ReportError() -CMERROR 0x%x -report \r\n", m_dwLastStatus);
  return E_FAIL;
}

void ConnMgrConnection::OnConnected() { QueryProvider(m_hConnection); }

// A DWORD 1 is written at the start of the block; only when the message succeeds and that DWORD
// reads back as 1 is m_nProvider set and the fields at offsets 8 and 72 cleared.
void ConnMgrConnection::QueryProvider(HANDLE connection) {
  m_nProvider = 0;
  std::memset(m_providerBlock, 0, sizeof m_providerBlock);
  const DWORD one = 1;
  std::memcpy(m_providerBlock, &one, sizeof one);
  DWORD index = 0;
  HRESULT hr = ConnMgrProviderMessage(connection, &kProvider, &index, 0, 0, m_providerBlock,
                                      sizeof m_providerBlock);
  DWORD first = 0;
  std::memcpy(&first, m_providerBlock, sizeof first);
  if (SUCCEEDED(hr) && first == 1) {
    m_nProvider = 1;
    // The block's two 64-byte text fields.
    std::memset(m_providerBlock + 8, 0, 64);
    std::memset(m_providerBlock + 8 + 64, 0, 64);
  }
}

// Gives 0 only when the status is CONNECTED within the wait; a status query failure,
// CONNECTIONDISABLED or any other status gives 1, and a time-out gives E_FAIL.
HRESULT ConnMgrConnection::Test(const WCHAR* url, int proxy) {
  m_nProxy = proxy;
  HRESULT hr = MapURL(url);
  if (FAILED(hr)) return hr;
  CONNMGR_CONNECTIONINFO info;
  FillRequest(&info, CONNMGR_PARAM_GUIDDESTNET | CONNMGR_PARAM_MAXCONNLATENCY, TRUE, kTestLatencyMs);
  HANDLE test = nullptr;
  hr = ConnMgrEstablishConnection(&info, &test);
  if (FAILED(hr)) return hr;
  DWORD wait = WaitForSingleObject(test, kTestWaitMs);
  if (wait == WAIT_OBJECT_0) {
    DWORD status = 0;
    if (FAILED(ConnMgrConnectionStatus(test, &status))) {
      hr = 1;
    } else if (status == CONNMGR_STATUS_CONNECTED) {
      hr = 0;
      QueryProvider(test);
    } else if (status == CONNMGR_STATUS_CONNECTIONDISABLED) {
      hr = 1;
      QueryProvider(test);
    } else {
      hr = 1;
    }
  } else if (wait == WAIT_TIMEOUT) {
    hr = E_FAIL;  // undecided within the wait counts as not up
  }
  // The test handle is released with 0 on every path past a successful request.
  ConnMgrReleaseConnection(test, 0);
  return hr;
}

void ConnMgrConnection::Release() {
  if (!m_hConnection) return;
  OnRelease();
  // On a failed release the handle is kept, so a later Release tries again.
  if (SUCCEEDED(ConnMgrReleaseConnection(m_hConnection, m_nReleaseCache))) m_hConnection = nullptr;
}
