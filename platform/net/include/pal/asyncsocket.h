// CAsyncSocket: the class library's non-blocking socket whose notifications arrive as virtual
// calls (OnConnect, OnReceive, OnSend, OnClose) on the loop of the thread that created it.
//
// Notification rules, as the platform has them:
// - AsyncSelect replaces the selection (0 selects nothing: the socket stays open and silent) and
//   reports at once what is already true: FD_READ when data is waiting, FD_WRITE when connected
//   and writable.
// - FD_READ is reported once, then again only after Receive was called (and data is waiting).
// - FD_WRITE is reported when a connect completes, and after a Send that would have blocked once
//   sending is possible again; not after every successful Send.
// - FD_CONNECT is reported once per connect, with an error code when the connect failed (a
//   refused connect is FD_CONNECT with WSAECONNREFUSED, never FD_CLOSE or FD_READ).
// - FD_CLOSE is reported once, after the peer's close or a reset, and only once no data remains
//   to be read: pending data is reported first.
// - After Close (or destruction) nothing is delivered for the socket. A handler may delete the
//   socket object; the layer touches nothing of it after the handler returns.
// - ShutDown(SD_BOTH) sends the FIN and stops receiving (Receive fails with WSAESHUTDOWN, FD_READ
//   is no longer reported); FD_CLOSE still arrives when the peer closes.
#pragma once

#include "pal/afxcore.h"
#include "pal/winsock.h"

BOOL AfxSocketInit();

class CAsyncSocket : public CObject {
  DECLARE_DYNAMIC(CAsyncSocket)

 public:
  CAsyncSocket();
  ~CAsyncSocket() override;
  CAsyncSocket(const CAsyncSocket&) = delete;
  CAsyncSocket& operator=(const CAsyncSocket&) = delete;

  // Makes the platform socket (SOCK_STREAM or SOCK_DGRAM), bound to the given local port (0: any),
  // non-blocking, with lEvent selected. FALSE when a socket already exists or the system refuses.
  BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM,
              long lEvent = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE,
              const char* lpszSocketAddress = nullptr);

  // Starts a connect. TRUE when connected at once; FALSE otherwise, with GetLastError()
  // WSAEWOULDBLOCK when the result will arrive through OnConnect.
  BOOL Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen);

  // Bytes read (0: the peer has closed), or SOCKET_ERROR with GetLastError() set.
  int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
  // Bytes written, or SOCKET_ERROR with GetLastError() set.
  int Send(const void* lpBuf, int nBufLen, int nFlags = 0);

  BOOL AsyncSelect(long lEvent = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);
  BOOL ShutDown(int nHow = SD_SEND);
  virtual void Close();

  static int GetLastError();

  SOCKET m_hSocket;

 protected:
  virtual void OnReceive(int nErrorCode) {}
  virtual void OnSend(int nErrorCode) {}
  virtual void OnOutOfBandData(int nErrorCode) {}
  virtual void OnAccept(int nErrorCode) {}
  virtual void OnConnect(int nErrorCode) {}
  virtual void OnClose(int nErrorCode) {}

 private:
  friend struct CAsyncSocketDispatch;
  bool Rearm();  // false when the loop refused to watch the socket
  void Release();

  int m_nType = 0;             // SOCK_STREAM or SOCK_DGRAM
  long m_lSelected = 0;        // FD_* events selected
  UINT m_nWatch = 0;           // the loop's descriptor watch; 0 when none
  short m_nWatched = 0;        // poll events of that watch
  bool m_bConnectPending = false;
  bool m_bConnected = false;
  bool m_bReadEnabled = true;   // FD_READ may be reported (re-enabled by Receive)
  bool m_bWriteEnabled = false; // FD_WRITE may be reported (connect, would-block send, select)
  bool m_bInSuspended = false;  // readiness that cannot be reported now; waits for Receive/select
  bool m_bCloseReported = false;
  bool m_bReceiveShut = false;
};

// Test seam: the next `count` sends on any socket fail as if the connection had been reset
// (SOCKET_ERROR, WSAECONNRESET), so a sender's failure road can be driven; 0 turns it off.
void PalSocketSimulateSendFailures(int count);
