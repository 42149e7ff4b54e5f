/*
 * Backs one instance handle of the library. SetProtocolType creates the HTTP connection or the raw
 * socket on first use. URL, method and proxy are stored until HTTP_Send hands them to the
 * connection. Before any connect, ChooseNetwork reads the hardware state from the registry and
 * brings the cellular link up or down. The instance is itself the sink of both connections: their
 * events pass through its On* methods to the caller's registered sinks. On the way, HTTP error
 * codes are narrowed to a fixed range, and a response or a non-time-out error closes the HTTP
 * socket before the caller hears of it.
 */
#include "ZorvComInstance.h"

#include <cstring>
#include <new>

#include "HttpText.h"
#include "ZorvComManagerSA.h"
#include "ZorvHttpConnect.h"
#include "ZorvRASConnect.h"
#include "ZorvSocketConnect.h"
#include "pal/registry.h"
#include "pal/trace.h"

IMPLEMENT_DYNAMIC(ZorvComInstance, CObject)

namespace {

// ReadNetworkState checks the cradle before the wireless LAN, so cradled wins when both are
// reported; cellular is the fallback for everything else.
enum NetworkState { kCradled = 1, kWirelessLan = 2, kCellular = 3 };

// A value that is missing or unreadable counts as not set.
DWORD ReadStateValue(HKEY key, const WCHAR* name) {
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof value;
  // Only a REG_DWORD of exactly four bytes is taken; a value of another type or size reads as 0,
  // like a missing one.
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value) {
    return 0;
  }
  return value;
}

NetworkState ReadNetworkState() {
  HKEY key = nullptr;
  DWORD cradled = 0;
  DWORD wifi = 0;
  // When the key cannot be opened both stay 0, so the state comes out as kCellular.
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    cradled = ReadStateValue(key, u"Cradled");
    wifi = ReadStateValue(key, u"WiFi");
    RegCloseKey(key);
  }
  if (cradled == 1) return kCradled;
  // Only bit 0x10 of WiFi counts: 0x11 gives kWirelessLan, while 0x01 falls through to kCellular.
  if (wifi & 0x10) return kWirelessLan;
  return kCellular;
}

}  // namespace

ZorvComInstance::ZorvComInstance() {}

ZorvComInstance::~ZorvComInstance() {
  // The raw socket goes first and the HTTP connection second; the cellular link is disconnected
  // last, after both connections that could use it.
  if (m_pSocket) {
    m_pSocket->Close();  // the caller's socket sink hears OnClosed
    delete m_pSocket;
    m_pSocket = nullptr;
  }
  delete m_pHttp;  // raises nothing
  m_pHttp = nullptr;
  if (m_pRas) {
    m_pRas->Disconnect();
    delete m_pRas;
    m_pRas = nullptr;
  }
}

// Only the object for the chosen type is created, and only once; switching type keeps the other
// one alive. A failed nothrow allocation leaves the pointer null, so the calls that need it fail
// later. The result is 0 in every case.
int ZorvComInstance::SetProtocolType(int type) {
  DebugTrace(u"[ZorvComInstance] SetProtocolType() \r\n");
  m_nProtocolType = type;
  if (type == ZORV_PROTOCOL_HTTP && !m_pHttp) {
    m_pHttp = new (std::nothrow) ZorvHttpConnect;
  } else if (type == ZORV_PROTOCOL_SOCKET && !m_pSocket) {
    m_pSocket = new (std::nothrow) ZorvSocketConnect;
  }
  return 0;
}

int ZorvComInstance::SetCBHttpEvent(CBHttpEvent* sink) {
  // A null sink keeps the one already set, so a sink cannot be cleared this way; the result is 1
  // either way.
  if (sink) m_pHttpSink = sink;
  return 1;
}

int ZorvComInstance::SetCBSocketEvent(CBSocketEvent* sink) {
  if (sink) m_pSocketSink = sink;
  return 1;
}

int ZorvComInstance::HTTP_SetUrl(const char* url) {
  // The stored URL is cleared first, so a refused call (no HTTP connection or a null URL) leaves
  // it empty rather than keeping the earlier one; longer URLs are cut to 254 characters.
  m_szUrl[0] = '\0';
  if (!m_pHttp || !url) return 0;
  zorvhttp::CopyCut(m_szUrl, sizeof m_szUrl, url);
  return 1;
}

int ZorvComInstance::HTTP_SetMethod(const char* method) {
  m_szMethod[0] = '\0';
  if (!m_pHttp || !method) return 0;
  // m_szMethod holds five bytes, so a method is cut to four characters.
  zorvhttp::CopyCut(m_szMethod, sizeof m_szMethod, method);
  return 1;
}

int ZorvComInstance::HTTP_SetProxy(const char* host, int port) {
  m_szProxyHost[0] = '\0';
  if (!m_pHttp || !host) return 0;
  zorvhttp::CopyCut(m_szProxyHost, sizeof m_szProxyHost, host);
  // The port is kept as given; HTTP_Send narrows it to 16 bits and uses it only while a proxy host
  // is set.
  m_nProxyPort = port;
  return 1;
}

int ZorvComInstance::HTTP_SetSendHdrField(const char* name, const char* value) {
  if (!m_pHttp) return 0;
  return m_pHttp->SetSendHdrField(name, value) ? 1 : 0;
}

int ZorvComInstance::HTTP_Send(const char* body, int length) {
  DebugTrace(u"[ZorvComInstance] HTTP_Send() \r\n");
  if (!m_pHttp) return 0;
  // A missing network is reported both to the sink as ZORV_HTTP_ERROR_CONNECT and by the 0 result.
  // A refused Open, such as a URL ParseUrl rejects, returns 0 with no event.
  if (ChooseNetwork() != 0) {
    if (m_pHttpSink) m_pHttpSink->OnError(ZORV_HTTP_ERROR_CONNECT);
    return 0;
  }
  m_pHttp->SetVersion("HTTP/1.1");
  // The proxy as the instance has it now: an empty one means a direct connection, also after an
  // earlier exchange went through a proxy.
  m_pHttp->SetProxy(m_szProxyHost, m_szProxyHost[0] ? uint16_t(m_nProxyPort) : 0);
  // Open registers this instance as the sink, so the connection's events come back through
  // OnError, OnResponse, OnProgress and OnClosed here.
  if (!m_pHttp->Open(m_szMethod, m_szUrl, this)) return 0;
  m_pHttp->SetTimeout(kHttpTimeoutMs);
  // A length of 0 or below sends no body.
  return m_pHttp->Send(body, length > 0 ? uint32_t(length) : 0) ? 1 : 0;
}

int ZorvComInstance::HTTP_GetRecvHdrField(const char* name, char* buffer, int size) {
  if (!m_pHttp) return 0;
  return m_pHttp->GetRecvHdrField(name, buffer, size) ? 1 : 0;
}

int ZorvComInstance::HTTP_GetSendDumpHeader(char* buffer, int size) {
  return m_pHttp ? m_pHttp->GetSendDumpHeader(buffer, size) : 0;
}

int ZorvComInstance::HTTP_GetRecvDumpHeader(char* buffer, int size) {
  return m_pHttp ? m_pHttp->GetRecvDumpHeader(buffer, size) : 0;
}

char* ZorvComInstance::HTTP_GetRecvBody(int* length) {
  if (!m_pHttp) {
    if (length) *length = 0;
    return nullptr;
  }
  return m_pHttp->GetRecvBody(length);
}

void ZorvComInstance::HTTP_ReleaseData() {
  DebugTrace(u"[ZorvComInstance] HTTP_ReleaseData() \r\n");
  if (m_pHttp) m_pHttp->ReleaseData();
}

int ZorvComInstance::HTTP_Close() {
  DebugTrace(u"[ZorvComInstance] HTTP_Close() \r\n");
  if (!m_pHttp) return 0;
  m_pHttp->Close();
  return 1;
}

int ZorvComInstance::SOCKET_Create(int type, int id) {
  DebugTrace(u"[ZorvComInstance] SOCKET_Create() \r\n");
  if (!m_pSocket) return 0;
  // Any nonzero type is passed on as 1; the socket reports its events to this instance under id.
  return m_pSocket->Create(type != 0 ? 1 : 0, this, id) ? 1 : 0;
}

int ZorvComInstance::SOCKET_Connect(const char* host, unsigned short port) {
  DebugTrace(u"[ZorvComInstance] SOCKET_Connect() \r\n");
  if (!m_pSocket || !host) return ZORV_SOCKET_ERROR;
  // Unlike HTTP_Send, a missing network here only returns ZORV_SOCKET_ERROR and raises no sink
  // event.
  if (ChooseNetwork() != 0) return ZORV_SOCKET_ERROR;
  ZorvHostRecord rec{};
  rec.port = port;
  zorvhttp::CopyCut(rec.host, sizeof rec.host, host);
  return m_pSocket->Connect(&rec);
}

int ZorvComInstance::SOCKET_Read(unsigned char* buffer, int size) {
  DebugTrace(u"[ZorvComInstance] SOCKET_Read() \r\n");
  if (!m_pSocket) return 0;
  // 0 means there is no socket object; a null buffer or a negative size gives ZORV_SOCKET_ERROR
  // instead.
  if (!buffer || size < 0) return ZORV_SOCKET_ERROR;
  return m_pSocket->Receive(reinterpret_cast<char*>(buffer), size);
}

int ZorvComInstance::SOCKET_Write(unsigned char* data, unsigned int length) {
  DebugTrace(u"[ZorvComInstance] SOCKET_Write() \r\n");
  if (!m_pSocket) return 0;
  // The socket takes an int length, so anything above 0x7FFFFFFF is refused; 0x80000000 would
  // otherwise turn negative.
  if (!data || length > 0x7FFFFFFFu) return ZORV_SOCKET_ERROR;
  return m_pSocket->Send(reinterpret_cast<const char*>(data), int(length));
}

int ZorvComInstance::SOCKET_SelectSocket(int mask) {
  DebugTrace(u"[ZorvComInstance] SOCKET_SelectSocket() \r\n");
  // The result is 1 even without a socket.
  if (m_pSocket) m_pSocket->SelectSocket(mask);
  return 1;
}

int ZorvComInstance::SOCKET_Close() {
  DebugTrace(u"[ZorvComInstance] SOCKET_Close() \r\n");
  if (m_pSocket) m_pSocket->Close();
  return 1;
}

int ZorvComInstance::ChooseNetwork() {
  NetworkState state = ReadNetworkState();
  if (state != kCellular) {
    // Cradled or on a wireless LAN: a held cellular connection is no longer needed.
    if (m_pRas && m_pRas->IsConnected()) m_pRas->Disconnect();
    return 0;
  }
  // On cellular the RAS object is made on first need and then kept. A held link is reused;
  // otherwise Connect is tried once, and its failure, like a failed allocation, yields 1.
  if (!m_pRas) {
    m_pRas = new (std::nothrow) ZorvRASConnect;
    if (!m_pRas) return 1;
  }
  if (m_pRas->IsConnected()) return 0;
  return m_pRas->Connect() ? 0 : 1;
}

void ZorvComInstance::OnError(int code) {
  // Codes outside the range from ZORV_HTTP_ERROR_NO_STORAGE up to 0 become ZORV_HTTP_ERROR_OTHER,
  // so the caller sees only codes in that range; for example, 5 turns into OTHER.
  if (code > 0 || code < ZORV_HTTP_ERROR_NO_STORAGE) code = ZORV_HTTP_ERROR_OTHER;
  if (code == ZORV_HTTP_ERROR_TIMEOUT) {
    DebugTrace(u"[ZorvComInstance] CBHttpEvent_OnError() TIME OUT \r\n");
    // The time-out is the exchange's only event: its socket goes without raising any other.
    if (m_pHttp) m_pHttp->Abandon();
  } else if (m_pHttp) {
    m_pHttp->Close();  // the caller hears OnClosed first
  }
  // The sink hears of the error last, after the HTTP socket has been closed or dropped.
  if (m_pHttpSink) m_pHttpSink->OnError(code);
}

void ZorvComInstance::OnClosed() {
  if (m_pHttpSink) m_pHttpSink->OnClosed();
}

void ZorvComInstance::OnProgress(int total, int received) {
  if (m_pHttpSink) m_pHttpSink->OnProgress(total, received);
}

void ZorvComInstance::OnResponse(const char* body, int length, int status) {
  if (m_pHttp) m_pHttp->Close();  // the caller hears OnClosed first
  DebugTrace(u"[Zorv] CBHttpEvent_OnResponse data len = %d \r\n", length);
  // The body stays owned by the HTTP connection and remains readable through HTTP_GetRecvBody
  // until HTTP_ReleaseData or the next send frees it.
  if (m_pHttpSink) m_pHttpSink->OnResponse(body, length, status);
}

void ZorvComInstance::OnConnect(int err, int id) {
  // Any nonzero socket error is passed on as -1, so the exact code does not reach the caller.
  if (m_pSocketSink) m_pSocketSink->OnConnect(err ? -1 : 0, id);
}

void ZorvComInstance::OnClose(int id) {
  if (m_pSocketSink) m_pSocketSink->OnClose(id);
}

void ZorvComInstance::OnClosed(int id) {
  if (m_pSocketSink) m_pSocketSink->OnClosed(id);
}

void ZorvComInstance::OnReceive(int err, int id) {
  if (m_pSocketSink) m_pSocketSink->OnReceive(err ? -1 : 0, id);
}

void ZorvComInstance::OnSend(int err, int id) {
  if (m_pSocketSink) m_pSocketSink->OnSend(err ? -1 : 0, id);
}
