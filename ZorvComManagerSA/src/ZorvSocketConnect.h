// ZorvSocketConnect: the library's asynchronous socket. It resolves a host, connects, reads and
// writes without blocking, lets its owner choose the notifications it wants, and forwards each
// notification to the owner's CBSocketEvent with the identifier given to Create.
#pragma once

#include <cstdint>

#include "CBSocketEvent.h"
#include "pal/asyncsocket.h"

// Port and host text of a connect, as the caller hands them over.
struct ZorvHostRecord {
  uint16_t port;
  char host[256];  // host name or dotted-quad address, NUL-terminated
};
static_assert(sizeof(ZorvHostRecord) == 258, "the host record is 258 bytes");

class ZorvSocketConnect : public CAsyncSocket {
  DECLARE_DYNAMIC(ZorvSocketConnect)

 public:
  ZorvSocketConnect();
  ~ZorvSocketConnect() override;

  // type 1: datagram socket, anything else: stream socket. FALSE without an owner or when the
  // platform socket cannot be made.
  BOOL Create(int type, CBSocketEvent* owner, int id);
  // 0 connected, ZORV_SOCKET_WOULDBLOCK (-2) pending (OnConnect follows), ZORV_SOCKET_ERROR (-1).
  int Connect(const ZorvHostRecord* host);
  // Bytes read (0: the peer has closed), -2 would block, -1 failed.
  int Receive(char* buffer, int size);
  // Bytes written, -2 would block, -1 failed.
  int Send(const char* data, int length);
  // Mask bits: 1 connect, 2 read, 4 write, 8 close; 0 for none. A refused selection closes the
  // socket (the owner hears OnClosed).
  void SelectSocket(int mask);
  // Shuts both directions down; the socket stays open.
  void ShutDown();
  // Closes the platform socket when open; then, open or not, the owner hears OnClosed.
  void Close() override;
  // Closes the platform socket without telling anyone (an exchange that has already reported its
  // outcome).
  void Discard();

  bool IsOpen() const { return m_hSocket != INVALID_SOCKET; }

 protected:
  void OnReceive(int nErrorCode) override;
  void OnSend(int nErrorCode) override;
  void OnConnect(int nErrorCode) override;
  void OnClose(int nErrorCode) override;

 private:
  int m_nId = 0;
  ZorvHostRecord m_host{};
  CBSocketEvent* m_pOwner = nullptr;
};
