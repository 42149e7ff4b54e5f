/*
 * Wraps the platform's asynchronous socket for a single owner. Create records the owner and its
 * identifier. Connect resolves the host text and starts the connect. Receive and Send turn a
 * platform failure into the would-block or error code. Each platform notification reaches the
 * owner as 0 or -1 together with the identifier, and none is forwarded until Create has set an
 * owner.
 */
#include "ZorvSocketConnect.h"

#include <cstdio>
#include <cstring>

#include "ZorvComManagerSA.h"
#include "pal/trace.h"

IMPLEMENT_DYNAMIC(ZorvSocketConnect, CAsyncSocket)

ZorvSocketConnect::ZorvSocketConnect() {}

ZorvSocketConnect::~ZorvSocketConnect() {}

BOOL ZorvSocketConnect::Create(int type, CBSocketEvent* owner, int id) {
  DebugTrace(u"[ZorvSocketConnect] Create() \r\n");
  // A null owner fails before anything is recorded or created.
  if (!owner) return FALSE;
  m_pOwner = owner;
  m_nId = id;
  if (!AfxSocketInit()) return FALSE;
  // Local port 0 lets the system pick one. Type 1 gives a datagram socket, and every other value a
  // stream socket.
  return CAsyncSocket::Create(0, type == 1 ? SOCK_DGRAM : SOCK_STREAM, 0);
}

int ZorvSocketConnect::Connect(const ZorvHostRecord* host) {
  DebugTrace(u"[ZorvSocketConnect] Connect() \r\n");
  if (!host) return ZORV_SOCKET_ERROR;
  // The forced terminator in the last byte keeps the text within the 256-byte field, even when the
  // caller's record fills it without a NUL.
  std::memcpy(&m_host, host, sizeof m_host);
  m_host.host[sizeof m_host.host - 1] = '\0';

  char address[32];
  const char c = m_host.host[0];
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    hostent* he = gethostbyname(m_host.host);
    // Only an IPv4 answer with a four-byte first address is used; any other shape of reply is an
    // error.
    if (!he || he->h_addrtype != AF_INET || he->h_length != 4 || !he->h_addr_list ||
        !he->h_addr_list[0]) {
      return ZORV_SOCKET_ERROR;
    }
    const unsigned char* a = reinterpret_cast<const unsigned char*>(he->h_addr_list[0]);
    // The four bytes become at most 15 characters plus the terminator, so they always fit the
    // 32-byte buffer.
    std::snprintf(address, sizeof address, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
  } else {
    // A dotted quad has at most 15 characters; a longer text is no address.
    if (std::strlen(m_host.host) >= sizeof address) return ZORV_SOCKET_ERROR;
    std::strcpy(address, m_host.host);
  }
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(m_host.port);
  // inet_pton returns 1 only for valid dotted text, so a malformed address fails here.
  if (inet_pton(AF_INET, address, &sa.sin_addr) != 1) return ZORV_SOCKET_ERROR;
  // Returns 0 only when the connect completes at once. A pending connect gives would-block, and
  // OnConnect later reports how it ended.
  if (CAsyncSocket::Connect(reinterpret_cast<const SOCKADDR*>(&sa), sizeof sa)) return 0;
  return GetLastError() == WSAEWOULDBLOCK ? ZORV_SOCKET_WOULDBLOCK : ZORV_SOCKET_ERROR;
}

int ZorvSocketConnect::Receive(char* buffer, int size) {
  DebugTrace(u"[ZorvSocketConnect] Receive() \r\n");
  int n = CAsyncSocket::Receive(buffer, size);
  // 0 passes through unchanged and means the peer has closed.
  if (n != SOCKET_ERROR) return n;
  return GetLastError() == WSAEWOULDBLOCK ? ZORV_SOCKET_WOULDBLOCK : ZORV_SOCKET_ERROR;
}

int ZorvSocketConnect::Send(const char* data, int length) {
  DebugTrace(u"[ZorvSocketConnect] Send() \r\n");
  int n = CAsyncSocket::Send(data, length);
  if (n != SOCKET_ERROR) return n;
  return GetLastError() == WSAEWOULDBLOCK ? ZORV_SOCKET_WOULDBLOCK : ZORV_SOCKET_ERROR;
}

void ZorvSocketConnect::SelectSocket(int mask) {
  DebugTrace(u"[ZorvSocketConnect] SelectSocket() \r\n");
  long events = 0;
  // A mask of 0 selects no events at all, which stops every notification.
  if (mask & ZORV_SOCKET_EVENT_CONNECT) events |= FD_CONNECT;
  if (mask & ZORV_SOCKET_EVENT_READ) events |= FD_READ;
  if (mask & ZORV_SOCKET_EVENT_WRITE) events |= FD_WRITE;
  if (mask & ZORV_SOCKET_EVENT_CLOSE) events |= FD_CLOSE;
  // A refused selection closes the socket through Close, so the owner hears OnClosed.
  if (!AsyncSelect(events)) {
    DebugTrace(u"[ZorvSocketConnect] SelectSocket ERROR () \r\n");
    Close();
  }
}

void ZorvSocketConnect::ShutDown() {
  DebugTrace(u"[ZorvSocketConnect] ShutDown() \r\n");
  // On a socket that is already closed this does nothing.
  if (IsOpen()) CAsyncSocket::ShutDown(SD_BOTH);
}

void ZorvSocketConnect::Close() {
  DebugTrace(u"[ZorvSocketConnect] Close() \r\n");
  if (IsOpen()) CAsyncSocket::Close();
  // The owner may delete this object in its handler: nothing of it is touched afterwards.
  if (m_pOwner) m_pOwner->OnClosed(m_nId);
}

void ZorvSocketConnect::Discard() {
  // Unlike Close, the owner is not told.
  if (IsOpen()) CAsyncSocket::Close();
}

void ZorvSocketConnect::OnReceive(int nErrorCode) {
  DebugTrace(u"[ZorvSocketConnect] OnReceive() \r\n");
  // The platform error code is reduced to -1, so the owner never sees which error it was.
  if (m_pOwner) m_pOwner->OnReceive(nErrorCode ? -1 : 0, m_nId);
}

void ZorvSocketConnect::OnSend(int nErrorCode) {
  DebugTrace(u"[ZorvSocketConnect] OnSend() \r\n");
  if (m_pOwner) m_pOwner->OnSend(nErrorCode ? -1 : 0, m_nId);
}

void ZorvSocketConnect::OnConnect(int nErrorCode) {
  DebugTrace(u"[ZorvSocketConnect] OnConnect() \r\n");
  if (m_pOwner) m_pOwner->OnConnect(nErrorCode ? -1 : 0, m_nId);
}

void ZorvSocketConnect::OnClose(int nErrorCode) {
  DebugTrace(u"[ZorvSocketConnect] OnClose() \r\n");
  // The error code is dropped; the owner learns only that the peer closed.
  if (m_pOwner) m_pOwner->OnClose(m_nId);
}
