// The library's socket class, replaced for fuzzing by one that plays a scripted peer: whatever it
// is given to send is accepted (in pieces when asked), and what it receives comes from the fuzz
// input, in pieces of a chosen size with a "would block" between pieces. The HTTP connection
// above it is the library's own code, unchanged.
#include "scripted_socket.h"

#include <algorithm>
#include <cstring>

#include "ZorvComManagerSA.h"

IMPLEMENT_DYNAMIC(ZorvSocketConnect, CAsyncSocket)

ScriptedPeer g_peer;

ZorvSocketConnect::ZorvSocketConnect() {}
ZorvSocketConnect::~ZorvSocketConnect() {
  if (g_peer.socket == this) g_peer.socket = nullptr;
}

BOOL ZorvSocketConnect::Create(int type, CBSocketEvent* owner, int id) {
  if (!owner) return FALSE;
  m_pOwner = owner;
  m_nId = id;
  g_peer.socket = this;
  g_peer.open = true;
  g_peer.mask = 0;
  return TRUE;
}

int ZorvSocketConnect::Connect(const ZorvHostRecord* host) {
  std::memcpy(&m_host, host, sizeof m_host);
  fuzzutil::Check(std::memchr(m_host.host, '\0', sizeof m_host.host) != nullptr, "host not terminated");
  if (g_peer.connectAtOnce) return 0;
  g_peer.connectPending = true;
  return ZORV_SOCKET_WOULDBLOCK;
}

int ZorvSocketConnect::Receive(char* buffer, int size) {
  fuzzutil::Check(g_peer.open, "receive on a closed socket");
  fuzzutil::Check(size > 0, "receive into no room");
  if (g_peer.blockNext) {
    g_peer.blockNext = false;
    return ZORV_SOCKET_WOULDBLOCK;
  }
  const size_t left = g_peer.response.size() - g_peer.position;
  if (left == 0) {
    if (g_peer.endByClose) {
      g_peer.closeDue = true;
      return ZORV_SOCKET_WOULDBLOCK;
    }
    return 0;
  }
  const size_t n = std::min({g_peer.piece, left, static_cast<size_t>(size)});
  // Writes every byte the caller said it has room for, so a wrong size shows at once.
  std::memcpy(buffer, g_peer.response.data() + g_peer.position, n);
  g_peer.position += n;
  g_peer.blockNext = true;
  return static_cast<int>(n);
}

int ZorvSocketConnect::Send(const char* data, int length) {
  fuzzutil::Check(g_peer.open, "send on a closed socket");
  fuzzutil::Check(length > 0, "send of nothing");
  if (g_peer.sendInPieces && g_peer.sendBlockNext) {
    g_peer.sendBlockNext = false;
    return ZORV_SOCKET_WOULDBLOCK;
  }
  const int n = g_peer.sendInPieces ? std::min<int>(length, static_cast<int>(g_peer.piece)) : length;
  g_peer.sent.append(data, static_cast<size_t>(n));
  g_peer.sendBlockNext = true;
  return n;
}

void ZorvSocketConnect::SelectSocket(int mask) { g_peer.mask = mask; }

void ZorvSocketConnect::ShutDown() {}

void ZorvSocketConnect::Close() {
  g_peer.open = false;
  g_peer.mask = 0;
  CBSocketEvent* owner = m_pOwner;
  const int id = m_nId;
  // The owner may delete this object while told.
  if (owner) owner->OnClosed(id);
}

void ZorvSocketConnect::Discard() {
  g_peer.open = false;
  g_peer.mask = 0;
}

void ZorvSocketConnect::OnReceive(int nErrorCode) {
  if (m_pOwner) m_pOwner->OnReceive(nErrorCode, m_nId);
}
void ZorvSocketConnect::OnSend(int nErrorCode) {
  if (m_pOwner) m_pOwner->OnSend(nErrorCode, m_nId);
}
void ZorvSocketConnect::OnConnect(int nErrorCode) {
  if (m_pOwner) m_pOwner->OnConnect(nErrorCode, m_nId);
}
void ZorvSocketConnect::OnClose(int nErrorCode) {
  if (m_pOwner) m_pOwner->OnClose(m_nId);
}
