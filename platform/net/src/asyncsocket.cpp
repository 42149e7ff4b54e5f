#include "pal/asyncsocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "pal/loop.h"

int PalSocketErrorFromErrno(int err) {
  switch (err) {
    case 0: return 0;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case EPIPE:
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

int WSAGetLastError() { return int(::GetLastError()); }
void WSASetLastError(int error) { ::SetLastError(DWORD(error)); }

BOOL AfxSocketInit() {
  // Every send passes MSG_NOSIGNAL, so a peer that has gone away gives an error, not SIGPIPE.
  return TRUE;
}

namespace {

void SetErrnoError(int err) { ::SetLastError(DWORD(PalSocketErrorFromErrno(err))); }

}  // namespace

// Turns the loop's readiness report into at most one notification per call. Whatever cannot be
// reported now is dropped from the watch until the application acts (Receive, Send, AsyncSelect),
// so level-triggered readiness never spins the loop. Each step returns true when it has called a
// handler: the handler may have deleted the object, so nothing of it is touched afterwards.
struct CAsyncSocketDispatch {
  static void OnReady(int fd, short revents, void* ctx) {
    CAsyncSocket* s = static_cast<CAsyncSocket*>(ctx);
    if (s->m_hSocket != fd) return;
    if (s->m_bConnectPending) {
      ConnectStep(s, fd, revents);
      return;
    }
    if (!s->m_bConnected) {
      s->Rearm();
      return;
    }
    // A writer waiting for room hears first: its next send reports a reset or a closed peer.
    if (WriteStep(s, revents)) return;
    if (ReadStep(s, fd, revents)) return;
    // An error or hang-up that nothing above could report is not reported again either.
    if (revents & (POLLERR | POLLHUP)) s->m_bInSuspended = true;
    s->Rearm();
  }

  // The connect has ended, one way or the other: FD_CONNECT with its result.
  static void ConnectStep(CAsyncSocket* s, int fd, short revents) {
    if (!(revents & (POLLOUT | POLLERR | POLLHUP))) return;
    int soError = 0;
    // Writable without an error or hang-up is a connect that succeeded; otherwise the socket's
    // pending error tells how it ended.
    if (revents & (POLLERR | POLLHUP)) {
      socklen_t len = sizeof soError;
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) soError = errno;
    }
    s->m_bConnectPending = false;
    s->m_bConnected = soError == 0;
    s->m_bWriteEnabled = soError == 0;
    s->Rearm();
    if (s->m_lSelected & FD_CONNECT) s->OnConnect(PalSocketErrorFromErrno(soError));
  }

  static bool WriteStep(CAsyncSocket* s, short revents) {
    if (!(s->m_nWatched & POLLOUT) || !(revents & (POLLOUT | POLLERR | POLLHUP))) return false;
    if (!(s->m_lSelected & FD_WRITE) || !s->m_bWriteEnabled) return false;
    s->m_bWriteEnabled = false;
    s->Rearm();
    s->OnSend(0);
    return true;
  }

  // Data waiting is FD_READ; the peer's close (or a reset) is FD_CLOSE, once no data is left.
  static bool ReadStep(CAsyncSocket* s, int fd, short revents) {
    if (!(s->m_nWatched & POLLIN) || !(revents & (POLLIN | POLLERR | POLLHUP | POLLRDHUP))) return false;
    bool data = false;
    bool closed = false;
    int err = 0;
    if (s->m_nType == SOCK_DGRAM || ((revents & POLLIN) && !(revents & (POLLRDHUP | POLLERR | POLLHUP)))) {
      // Readable while the peer has neither closed nor failed: data is waiting, no look needed.
      data = true;
    } else {
      // The peer has closed or failed: whether data is still there takes a look.
      char probe;
      const ssize_t k = recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
      err = k < 0 ? errno : 0;
      data = k > 0;
      closed = k == 0 || (k < 0 && err != EAGAIN && err != EWOULDBLOCK && err != EINTR);
    }
    if (data) {
      if (s->m_bReceiveShut && s->m_nType == SOCK_STREAM) {
        // Nobody reads any more: throw the bytes away and keep waiting for the peer's close.
        char sink[4096];
        while (recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
        }
        s->Rearm();
        return true;  // nothing reported, and nothing more to do for this report
      }
      if ((s->m_lSelected & FD_READ) && s->m_bReadEnabled) {
        s->m_bReadEnabled = false;
        s->Rearm();
        s->OnReceive(0);
        return true;
      }
      s->m_bInSuspended = true;
    } else if (closed) {
      if ((s->m_lSelected & FD_CLOSE) && !s->m_bCloseReported) {
        s->m_bCloseReported = true;
        s->Rearm();
        s->OnClose(PalSocketErrorFromErrno(err));
        return true;
      }
      s->m_bInSuspended = true;
    }
    return false;
  }
};

IMPLEMENT_DYNAMIC(CAsyncSocket, CObject)

CAsyncSocket::CAsyncSocket() : m_hSocket(INVALID_SOCKET) {}

CAsyncSocket::~CAsyncSocket() { Release(); }

bool CAsyncSocket::Rearm() {
  short want = 0;
  if (m_hSocket != INVALID_SOCKET) {
    if (m_bConnectPending) {
      want = POLLOUT;
    } else if (m_bConnected) {
      if (!m_bInSuspended && !m_bCloseReported) {
        bool reading = (m_lSelected & FD_READ) && m_bReadEnabled && !m_bReceiveShut;
        bool closing = (m_lSelected & FD_CLOSE) && m_nType == SOCK_STREAM;
        // POLLRDHUP tells a peer's close apart from data without a look at the data.
        if (reading || closing) want |= POLLIN | POLLRDHUP;
      }
      if ((m_lSelected & FD_WRITE) && m_bWriteEnabled) want |= POLLOUT;
    }
  }
  if (want == 0) {
    // poll() reports hang-ups even for an empty event set, so a silent socket is not watched.
    if (m_nWatch) PalUnwatchFd(m_nWatch);
    m_nWatch = 0;
    m_nWatched = 0;
    return true;
  }
  if (m_nWatch && want == m_nWatched) return true;
  if (m_nWatch && PalUpdateFdWatch(m_nWatch, want)) {
    m_nWatched = want;
    return true;
  }
  if (m_nWatch) PalUnwatchFd(m_nWatch);
  m_nWatch = PalWatchFd(m_hSocket, want, &CAsyncSocketDispatch::OnReady, this);
  m_nWatched = m_nWatch ? want : 0;
  return m_nWatch != 0;
}

void CAsyncSocket::Release() {
  if (m_nWatch) PalUnwatchFd(m_nWatch);
  m_nWatch = 0;
  m_nWatched = 0;
  if (m_hSocket != INVALID_SOCKET) ::close(m_hSocket);
  m_hSocket = INVALID_SOCKET;
  m_lSelected = 0;
  m_bConnectPending = false;
  m_bConnected = false;
  m_bReadEnabled = true;
  m_bWriteEnabled = false;
  m_bInSuspended = false;
  m_bCloseReported = false;
  m_bReceiveShut = false;
}

BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, long lEvent,
                          const char* lpszSocketAddress) {
  if (m_hSocket != INVALID_SOCKET) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  if (nSocketType != SOCK_STREAM && nSocketType != SOCK_DGRAM) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  int fd = ::socket(AF_INET, nSocketType | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetErrnoError(errno);
    return FALSE;
  }
  if (nSocketPort != 0 || lpszSocketAddress || nSocketType == SOCK_DGRAM) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(uint16_t(nSocketPort));
    local.sin_addr.s_addr = lpszSocketAddress ? inet_addr(lpszSocketAddress) : htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      SetErrnoError(errno);
      ::close(fd);
      return FALSE;
    }
  }
  m_hSocket = fd;
  m_nType = nSocketType;
  // A datagram socket can receive from the start; a stream socket once it is connected.
  m_bConnected = nSocketType == SOCK_DGRAM;
  m_bWriteEnabled = m_bConnected;
  return AsyncSelect(lEvent);
}

BOOL CAsyncSocket::Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
  if (m_hSocket == INVALID_SOCKET) {
    WSASetLastError(WSAENOTSOCK);
    return FALSE;
  }
  if (::connect(m_hSocket, lpSockAddr, socklen_t(nSockAddrLen)) == 0) {
    m_bConnected = true;
    m_bWriteEnabled = true;
    m_bCloseReported = false;
    Rearm();
    return TRUE;
  }
  int err = errno;
  if (err == EINPROGRESS || err == EAGAIN) {
    m_bConnectPending = true;
    m_bCloseReported = false;
    Rearm();
  }
  SetErrnoError(err);
  return FALSE;
}

int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags) {
  if (m_hSocket == INVALID_SOCKET) {
    WSASetLastError(WSAENOTSOCK);
    return SOCKET_ERROR;
  }
  if (m_bReceiveShut) {
    WSASetLastError(WSAESHUTDOWN);
    return SOCKET_ERROR;
  }
  if (nBufLen < 0) {
    WSASetLastError(WSAEINVAL);
    return SOCKET_ERROR;
  }
  ssize_t k = ::recv(m_hSocket, lpBuf, size_t(nBufLen), nFlags);
  int err = k < 0 ? errno : 0;
  // A receive re-enables the read notification (and lets a suspended close be seen again).
  m_bReadEnabled = true;
  m_bInSuspended = false;
  Rearm();
  if (k < 0) {
    SetErrnoError(err);
    return SOCKET_ERROR;
  }
  return int(k);
}

namespace {
std::atomic<int> g_simulatedSendFailures{0};
}  // namespace

void PalSocketSimulateSendFailures(int count) { g_simulatedSendFailures = count > 0 ? count : 0; }

int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags) {
  if (m_hSocket == INVALID_SOCKET) {
    WSASetLastError(WSAENOTSOCK);
    return SOCKET_ERROR;
  }
  for (int left = g_simulatedSendFailures; left > 0;) {
    if (g_simulatedSendFailures.compare_exchange_weak(left, left - 1)) {
      WSASetLastError(WSAECONNRESET);
      return SOCKET_ERROR;
    }
  }
  if (nBufLen < 0) {
    WSASetLastError(WSAEINVAL);
    return SOCKET_ERROR;
  }
  ssize_t k = ::send(m_hSocket, lpBuf, size_t(nBufLen), nFlags | MSG_NOSIGNAL);
  if (k < 0) {
    int err = errno;
    if (err == EAGAIN || err == EWOULDBLOCK) {
      // Report FD_WRITE once sending is possible again.
      m_bWriteEnabled = true;
      Rearm();
    }
    SetErrnoError(err);
    return SOCKET_ERROR;
  }
  return int(k);
}

BOOL CAsyncSocket::AsyncSelect(long lEvent) {
  if (m_hSocket == INVALID_SOCKET) {
    WSASetLastError(WSAENOTSOCK);
    return FALSE;
  }
  m_lSelected = lEvent;
  // What is already true is reported anew: waiting data, and writability of a connected socket.
  m_bReadEnabled = true;
  m_bInSuspended = false;
  m_bWriteEnabled = m_bConnected;
  // The loop refusing the watch is the platform refusing the selection.
  return Rearm() ? TRUE : FALSE;
}

BOOL CAsyncSocket::ShutDown(int nHow) {
  if (m_hSocket == INVALID_SOCKET) {
    WSASetLastError(WSAENOTSOCK);
    return FALSE;
  }
  if (nHow == SD_SEND || nHow == SD_BOTH) ::shutdown(m_hSocket, SHUT_WR);
  if (nHow == SD_RECEIVE || nHow == SD_BOTH) m_bReceiveShut = true;
  Rearm();
  return TRUE;
}

void CAsyncSocket::Close() { Release(); }

int CAsyncSocket::GetLastError() { return WSAGetLastError(); }
