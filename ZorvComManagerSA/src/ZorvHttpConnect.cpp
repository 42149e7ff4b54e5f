/*
 * Runs one HTTP exchange at a time over a nonblocking socket as a phase machine. Send builds the
 * request text and connects, then SendData pushes the header and then the body. RecvHeader gathers
 * bytes in a fixed buffer until the empty line and parses them; RecvBody then fills a buffer sized
 * by Content-Length, and Finish reports the response. Each wait goes through Await, which rearms a
 * one-shot timer capped by an overall exchange limit, and Abort reports failures to the sink.
 * m_nGeneration counts exchanges, so code that called into the sink can tell when the sink started
 * another exchange or released the data.
 */
#include "ZorvHttpConnect.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "ZorvComManagerSA.h"
#include "ZorvSocketConnect.h"
#include "pal/files.h"
#include "pal/handle.h"
#include "pal/loop.h"
#include "pal/trace.h"

IMPLEMENT_DYNAMIC(ZorvHttpConnect, CObject)

namespace {

// The dump files every exchange leaves behind, beside the library.
const char kSendHeaderDump[] = "zorv_send_header.pdu";
const char kSendBodyDump[] = "zorv_send_body.pdu";
const char kRecvHeaderDump[] = "zorv_recv_header.pdu";
const char kRecvBodyDump[] = "zorv_recv_body.pdu";

// Lets 64-bit progress sums reach the int parameters of OnProgress; for example, 0xFFFFFFF0 plus
// an offset of 100 becomes INT_MAX.
int ClampToInt(int64_t v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v); }

}  // namespace

ZorvHttpConnect::ZorvHttpConnect() {
  // The receive buffer is zeroed only here; later exchanges reset just its first byte and the used
  // count.
  std::memset(m_szRecvBuffer, 0, sizeof m_szRecvBuffer);
  ResetExchange();
}

ZorvHttpConnect::~ZorvHttpConnect() {
  // Abandon comes first, so the timer is killed and the socket dropped without events before the
  // buffers are freed.
  Abandon();
  FreeBuffers();
}

// The send body is not freed: Send stores the caller's pointer, and SendData reads it later, so
// the caller must keep that memory alive until the body has gone out.
void ZorvHttpConnect::FreeBuffers() {
  std::free(m_pSendHeader);
  m_pSendHeader = nullptr;
  m_nSendHeaderLength = 0;
  m_nSendHeaderSent = 0;
  std::free(m_pRecvBody);
  m_pRecvBody = nullptr;
  m_nRecvBodyLength = 0;
  m_nRecvBodyReceived = 0;
  m_nRecvHeaderLength = 0;
}

void ZorvHttpConnect::SetVersion(const char* version) {
  m_szVersion[0] = '\0';
  if (version) zorvhttp::CopyCut(m_szVersion, sizeof m_szVersion, version);
}

void ZorvHttpConnect::SetProxy(const char* host, uint16_t port) {
  m_szProxyHost[0] = '\0';
  if (host) zorvhttp::CopyCut(m_szProxyHost, sizeof m_szProxyHost, host);
  m_nProxyPort = port;
}

void ZorvHttpConnect::SetTimeout(uint32_t milliseconds) {
  // Until this is called, ArmTimer does nothing and exchanges never time out.
  m_bTimeout = TRUE;
  m_nTimeout = milliseconds;
}

BOOL ZorvHttpConnect::Open(const char* method, const char* url, CBHttpEvent* sink) {
  DebugTrace(u"[ZorvHttpConnect] Open() \r\n");
  if (!sink || !method) return FALSE;
  // A null url keeps the host, port and URL of an earlier Open.
  if (url) {
    if (!zorvhttp::ParseUrl(url, m_szHost, &m_nPort)) return FALSE;
    zorvhttp::CopyCut(m_szUrl, sizeof m_szUrl, url);
  }
  // Open only records; no connection is made until Send.
  if (!m_pSocket) {
    m_pSocket = new (std::nothrow) ZorvSocketConnect;
    if (!m_pSocket) return FALSE;
  }
  zorvhttp::CopyCut(m_szMethod, sizeof m_szMethod, method);
  m_pSink = sink;
  return TRUE;
}

void ZorvHttpConnect::ResetExchange() {
  End();
  // Raising the generation tells a Finish still waiting on a sink call-back that its exchange has
  // been replaced.
  ++m_nGeneration;
  FreeBuffers();
  m_nSendBodySent = 0;
  m_nRecvBufferUsed = 0;
  m_nRangeOffset = 0;
  m_szRecvBuffer[0] = '\0';
  // Nothing of an earlier response is visible while a new one is on its way.
  m_recv.ClearFields();
  m_recv.status = 0;
  m_recv.version[0] = '\0';
  m_recv.reason[0] = '\0';
}

BOOL ZorvHttpConnect::Send(const char* body, uint32_t length) {
  DebugTrace(u"[ZorvHttpConnect] Send() \r\n");
  ResetExchange();
  // A platform socket left open by an earlier exchange is closed without events first.
  if (m_pSocket) m_pSocket->Discard();
  // Without a sink from Open nothing could be reported, so the call fails before any event.
  if (!m_pSink) return FALSE;
  if (!m_pSocket) {
    m_pSocket = new (std::nothrow) ZorvSocketConnect;
    if (!m_pSocket) {
      Abort(ZORV_HTTP_ERROR_CONNECT);
      return FALSE;
    }
  }
  m_phase = Phase::kSendHeader;
  // ArmTimer counts kExchangeLimitMs from this moment across all waits of the exchange.
  m_dwExchangeStart = GetTickCount();
  // A null body is sent as no body, whatever length says.
  if (!body) length = 0;
  m_pSendHeader = zorvhttp::BuildRequestText(m_szMethod, m_szUrl, m_szVersion, m_szHost, m_nPort,
                                             m_szProxyHost, m_nProxyPort, m_sendFields,
                                             &m_nSendHeaderLength);
  if (!m_pSendHeader) {
    Abort(ZORV_HTTP_ERROR_SEND);
    return FALSE;
  }
  m_dumps.Begin();
  m_dumps.Write(kSendHeaderDump, m_pSendHeader, m_nSendHeaderLength);
  m_dumps.Write(kSendBodyDump, body, length);

  m_pSendBody = body;
  m_nSendBodyLength = length;

  // This connection registers itself as the socket's sink, so OnConnect, OnSend, OnReceive and
  // OnClose come back here.
  if (!m_pSocket->Create(0, this, 0)) {
    Abort(ZORV_HTTP_ERROR_CONNECT);
    return FALSE;
  }
  ZorvHostRecord rec{};
  // With a proxy the connection goes to the proxy, while BuildRequestText above still named the
  // target host and port.
  if (m_szProxyHost[0]) {
    rec.port = m_nProxyPort;
    zorvhttp::CopyCut(rec.host, sizeof rec.host, m_szProxyHost);
  } else {
    rec.port = m_nPort;
    zorvhttp::CopyCut(rec.host, sizeof rec.host, m_szHost);
  }
  int r = m_pSocket->Connect(&rec);
  DebugTrace(u"[ZorvHttpConnect] Socket Connect:%d \r\n", r);
  // A connect that completes at once goes straight to sending. One that would block waits for the
  // connect event, and OnConnect then calls SendData.
  if (r == 0) {
    SendData();
    return TRUE;
  }
  if (r == ZORV_SOCKET_WOULDBLOCK) {
    Await(ZORV_SOCKET_EVENT_CONNECT);
    return TRUE;
  }
  Abort(ZORV_HTTP_ERROR_CONNECT);
  return FALSE;
}

void ZorvHttpConnect::Select(int mask) {
  if (m_pSocket) m_pSocket->SelectSocket(mask);
}

void ZorvHttpConnect::Await(int mask) {
  ArmTimer();
  Select(mask | ZORV_SOCKET_EVENT_CLOSE);
}

void ZorvHttpConnect::End() {
  m_phase = Phase::kIdle;
  KillTimer();
}

void ZorvHttpConnect::Abort(int code) {
  // A socket that was never made has nothing to silence (selecting on it would close it, and
  // the sink would hear of a close).
  if (m_pSocket && m_pSocket->IsOpen()) Select(0);
  End();
  if (m_pSink) m_pSink->OnError(code);
  // The sink may have started another exchange or released everything: nothing more here.
}

void ZorvHttpConnect::SendData() {
  DebugTrace(u"[ZorvHttpConnect] _____SendData()_____ \r\n");
  if (!m_pSocket) return;
  for (;;) {
    const char* data;
    uint32_t left;
    if (m_phase == Phase::kSendHeader) {
      data = m_pSendHeader + m_nSendHeaderSent;
      left = m_nSendHeaderLength - m_nSendHeaderSent;
    } else if (m_phase == Phase::kSendBody) {
      data = m_pSendBody + m_nSendBodySent;
      left = m_nSendBodyLength - m_nSendBodySent;
    } else {
      return;
    }
    // Nothing left counts as a send of 0 bytes and completes the phase; a single send is capped at
    // INT_MAX because the socket takes an int.
    int n = left ? m_pSocket->Send(data, int(std::min<uint32_t>(left, INT_MAX))) : 0;
    if (n == ZORV_SOCKET_WOULDBLOCK) {
      DebugTrace(u"[ZorvHttpConnect] _____SendData()_____ ZORV_SOCKET_WOULDBLOCK \r\n");
      Await(ZORV_SOCKET_EVENT_WRITE);
      return;
    }
    // Any other negative result ends the exchange with ZORV_HTTP_ERROR_SEND.
    if (n < 0) {
      Abort(ZORV_HTTP_ERROR_SEND);
      return;
    }
    if (m_phase == Phase::kSendHeader) {
      m_nSendHeaderSent += uint32_t(n);
      // A partial send is followed at once by the rest; the platform reports writability again
      // only after a send that would block.
      if (m_nSendHeaderSent < m_nSendHeaderLength) continue;
      DebugTrace(u"[ZorvHttpConnect] Send Header Finish \r\n");
      // Every completed step restarts the time-out.
      if (m_nSendBodyLength > 0) {
        m_phase = Phase::kSendBody;
        Await(ZORV_SOCKET_EVENT_WRITE);
      } else {
        m_phase = Phase::kRecvHeader;
        Await(ZORV_SOCKET_EVENT_READ);
      }
    } else {
      m_nSendBodySent += uint32_t(n);
      if (m_nSendBodySent < m_nSendBodyLength) continue;
      DebugTrace(u"[ZorvHttpConnect] Send Body Finish \r\n");
      m_phase = Phase::kRecvHeader;
      Await(ZORV_SOCKET_EVENT_READ);
    }
    return;
  }
}

void ZorvHttpConnect::RecvData() {
  if (!m_pSocket) return;
  // Read notifications in any other phase, for example after Finish or End, are ignored.
  if (m_phase == Phase::kRecvHeader) {
    RecvHeader();
  } else if (m_phase == Phase::kRecvBody) {
    RecvBody();
  }
}

// The socket's result is returned as is. Would-block rearms the wait, while an error or 0 aborts,
// so callers treat n <= 0 as nothing to process.
int ZorvHttpConnect::Receive(char* into, uint32_t room) {
  const int n = m_pSocket->Receive(into, int(room));
  if (n == ZORV_SOCKET_WOULDBLOCK) {
    Await(ZORV_SOCKET_EVENT_READ);
  } else if (n < 0) {
    Abort(ZORV_HTTP_ERROR_RECEIVE);
  } else if (n == 0) {
    // The peer has closed before the answer was complete.
    Abort(ZORV_HTTP_ERROR_CLOSED);
  }
  return n;
}

void ZorvHttpConnect::ReportProgress() {
  if (!m_pSink) return;
  // For a 206 answer, both figures are shifted by the range start so they refer to the whole
  // resource: start 100, body 100, 40 received gives OnProgress(200, 140).
  m_pSink->OnProgress(ClampToInt(int64_t(m_nRecvBodyLength) + m_nRangeOffset),
                      ClampToInt(int64_t(m_nRecvBodyReceived) + m_nRangeOffset));
}

size_t ZorvHttpConnect::ReadToHeaderEnd() {
  // One byte stays free: the buffer never has to be read beyond what was received.
  const uint32_t room = kRecvBufferSize - 1 - m_nRecvBufferUsed;
  if (room == 0) {
    // A header that does not fit never ends; stop reading and let the time-out end the exchange.
    Select(0);
    return 0;
  }
  const int n = Receive(m_szRecvBuffer + m_nRecvBufferUsed, room);
  if (n <= 0) return 0;
  DebugTrace(u"[ZorvHttpConnect] RecvData = %d \r\n", n);
  // The search restarts three bytes before the new data, so an end split across reads is still
  // found, such as old data ending in "\r\n\r" and new data starting with "\n".
  const uint32_t searchFrom = m_nRecvBufferUsed >= 3 ? m_nRecvBufferUsed - 3 : 0;
  m_nRecvBufferUsed += uint32_t(n);
  m_szRecvBuffer[m_nRecvBufferUsed] = '\0';
  const size_t end = zorvhttp::FindHeaderEnd(m_szRecvBuffer, m_nRecvBufferUsed, searchFrom);
  // A buffer filled without the empty line stops read events at once; from then on only the timer
  // ends the exchange.
  if (end == 0 && m_nRecvBufferUsed == kRecvBufferSize - 1) Select(0);
  return end;
}

void ZorvHttpConnect::RecvHeader() {
  const size_t end = ReadToHeaderEnd();
  if (end == 0) return;  // the next read notification goes on

  m_phase = Phase::kRecvBody;
  m_nRecvHeaderLength = uint32_t(end);
  // The header is dumped before parsing, so a header that fails to parse is still on record.
  m_dumps.Write(kRecvHeaderDump, m_szRecvBuffer, m_nRecvHeaderLength);
  if (!zorvhttp::ParseResponseHeader(m_szRecvBuffer, end, &m_recv)) {
    Abort(ZORV_HTTP_ERROR_RECEIVE);
    return;
  }
  m_nRangeOffset = 0;
  // Only a 206 answer sets the range offset; a Content-Range value of 100 characters or more is
  // not parsed and leaves the offset at 0.
  if (m_recv.status == 206) {
    const zorvhttp::Field* range = m_recv.Find("Content-Range");
    if (range && std::strlen(range->value) < 100) {
      m_nRangeOffset = int(zorvhttp::ParseContentRangeStart(range->value));
    }
  }
  const zorvhttp::Field* lengthField = m_recv.Find("Content-Length");
  // Without Content-Length the body is taken as empty: reading stops and the response is reported
  // at once with a null body.
  if (!lengthField) {
    DebugTrace(u"[ZorvHttpConnect] Recv Body content-length = 0 \r\n");
    Select(0);
    End();
    if (m_pSink) m_pSink->OnResponse(nullptr, 0, m_recv.status);
    return;
  }
  uint32_t length = 0;
  if (!zorvhttp::ParseContentLength(lengthField->value, &length)) {
    Abort(ZORV_HTTP_ERROR_RECEIVE);
    return;
  }
  // PrepareBody aborts by itself on failure, so nothing more is done then.
  if (PrepareBody(length)) TakeBodyBehindHeader();
}

bool ZorvHttpConnect::PrepareBody(uint32_t length) {
  std::free(m_pRecvBody);
  m_pRecvBody = nullptr;
  // Only GET answers are checked against free storage, and before the size limit, so an oversized
  // GET body can end with NO_STORAGE rather than NO_MEMORY.
  if (std::strcmp(m_szMethod, "GET") == 0 && !StorageHolds(length)) {
    Abort(ZORV_HTTP_ERROR_NO_STORAGE);
    return false;
  }
  if (length > kMaxBodyLength) {
    Abort(ZORV_HTTP_ERROR_NO_MEMORY);
    return false;
  }
  // A zero length still gets one byte, so GetRecvBody returns a non-null pointer with length 0.
  m_pRecvBody = static_cast<char*>(std::malloc(length ? length : 1));
  if (!m_pRecvBody) {
    Abort(ZORV_HTTP_ERROR_NO_MEMORY);
    return false;
  }
  m_nRecvBodyLength = length;
  return true;
}

void ZorvHttpConnect::TakeBodyBehindHeader() {
  DebugTrace(u"[ZorvHttpConnect] Recv Body m_nRecvStatusCode = %d \r\n", m_recv.status);
  // Bytes read past the header belong to the body: with 300 bytes used, a 200-byte header and
  // length 80, it copies 80 bytes, drops the other 20 and finishes.
  const uint32_t behind = m_nRecvBufferUsed - m_nRecvHeaderLength;
  const uint32_t first = std::min(behind, m_nRecvBodyLength);
  std::memcpy(m_pRecvBody, m_szRecvBuffer + m_nRecvHeaderLength, first);
  m_nRecvBodyReceived = first;
  if (m_nRecvBodyReceived < m_nRecvBodyLength) {
    // The body usually follows the header at once: it is read now rather than after another
    // turn of the loop (a read that would block waits for the next notification).
    RecvBody();
    return;
  }
  Finish();
}

void ZorvHttpConnect::RecvBody() {
  // It reads at most what the body still lacks, so nothing beyond Content-Length is taken from the
  // socket.
  const int n = Receive(m_pRecvBody + m_nRecvBodyReceived, m_nRecvBodyLength - m_nRecvBodyReceived);
  if (n <= 0) return;
  m_nRecvBodyReceived += uint32_t(n);
  // Progress is reported here only for a partial body; the final figure comes from Finish.
  if (m_nRecvBodyReceived < m_nRecvBodyLength) {
    Await(ZORV_SOCKET_EVENT_READ);
    ReportProgress();
    return;
  }
  Finish();
}

void ZorvHttpConnect::Finish() {
  // The timer is killed first, so it cannot fire while the sink runs. Socket events stop before
  // the sink is told.
  End();
  m_dumps.Write(kRecvBodyDump, m_pRecvBody, m_nRecvBodyReceived);
  Select(0);
  const uint32_t generation = m_nGeneration;
  ReportProgress();
  // The sink may have released the data or started another exchange while told of progress.
  if (generation != m_nGeneration || !m_pSink) return;
  m_pSink->OnResponse(m_pRecvBody, int(m_nRecvBodyReceived), m_recv.status);
}

bool ZorvHttpConnect::StorageHolds(uint32_t length) {
  const DWORD now = GetTickCount();
  // Free space is asked of the root volume when the figure is unknown or older than
  // kFreeStorageAgeMs, or when it is within 16 times the length: cached 1048576 and length 70000
  // gives 65536 <= 70000, so it is asked again. The unsigned tick difference stays right across a
  // GetTickCount wrap.
  if (!m_bFreeStorageKnown || now - m_dwFreeStorageAskedAt > kFreeStorageAgeMs ||
      m_nFreeStorage / 16 <= length) {
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceEx(u"\\", &available, nullptr, nullptr)) {
      m_bFreeStorageKnown = false;
      return true;  // a store that cannot tell is not taken for full
    }
    m_nFreeStorage = available.QuadPart;
    m_dwFreeStorageAskedAt = now;
    m_bFreeStorageKnown = true;
  }
  if (m_nFreeStorage <= length) return false;
  // The caller stores what it receives: the figure goes down by that much until asked again.
  m_nFreeStorage -= length;
  return true;
}

BOOL ZorvHttpConnect::SetSendHdrField(const char* name, const char* value) {
  return m_sendFields.Append(name, value) ? TRUE : FALSE;
}

BOOL ZorvHttpConnect::GetRecvHdrField(const char* name, char* buffer, int size) {
  if (!name || !buffer) return FALSE;
  const zorvhttp::Field* f = m_recv.Find(name);
  if (!f) return FALSE;
  const size_t len = std::strlen(f->value);
  // The value must fit with its NUL: a 10-character value needs a size of 11 or more; otherwise
  // nothing is copied and the result is FALSE.
  if (size <= 0 || len >= size_t(size)) return FALSE;
  std::memcpy(buffer, f->value, len + 1);
  return TRUE;
}

int ZorvHttpConnect::GetSendDumpHeader(char* buffer, int size) {
  // The NUL that BuildRequestText put behind the text is copied too, so size must exceed the
  // length.
  if (!buffer || !m_pSendHeader || size <= 0 || m_nSendHeaderLength >= uint32_t(size)) return 0;
  std::memcpy(buffer, m_pSendHeader, m_nSendHeaderLength + 1);
  return int(m_nSendHeaderLength);
}

int ZorvHttpConnect::GetRecvDumpHeader(char* buffer, int size) {
  // The header stays at the start of m_szRecvBuffer until the next exchange resets the counts; the
  // result is its length, or 0 when there is none or it does not fit.
  if (!buffer || m_nRecvHeaderLength == 0 || size <= 0 || m_nRecvHeaderLength >= uint32_t(size)) {
    return 0;
  }
  std::memcpy(buffer, m_szRecvBuffer, m_nRecvHeaderLength);
  buffer[m_nRecvHeaderLength] = '\0';
  return int(m_nRecvHeaderLength);
}

char* ZorvHttpConnect::GetRecvBody(int* length) {
  if (!m_pRecvBody) {
    if (length) *length = 0;
    return nullptr;
  }
  if (length) *length = int(m_nRecvBodyReceived);
  return m_pRecvBody;
}

void ZorvHttpConnect::ReleaseData() {
  DebugTrace(u"[ZorvHttpConnect] ReleaseData() \r\n");
  // A running exchange is abandoned without events, and the generation bump makes a Finish in
  // progress skip OnResponse.
  if (Active()) Abandon();
  ++m_nGeneration;
  KillTimer();
  FreeBuffers();
  // Fields added by SetSendHdrField are cleared only here; Send keeps them from one exchange to
  // the next.
  m_sendFields.Clear();
  m_recv.ClearFields();
}

BOOL ZorvHttpConnect::Close() {
  DebugTrace(u"[ZorvHttpConnect] Close() \r\n");
  if (!m_pSocket) return FALSE;
  // Closing ends an exchange still running: nothing of it is reported after the close.
  End();
  m_pSocket->Close();  // OnClosed follows at once and destroys the socket object
  return TRUE;
}

void ZorvHttpConnect::ShoutDown() {
  // This passes a shutdown to the socket without ending the exchange or its timer.
  if (m_pSocket) m_pSocket->ShutDown();
}

void ZorvHttpConnect::Abandon() {
  End();
  if (m_pSocket) {
    // Discard drops the socket without OnClose or OnClosed reaching the sink; the next Send or
    // Open makes a new one.
    m_pSocket->Discard();
    delete m_pSocket;
    m_pSocket = nullptr;
  }
}

void ZorvHttpConnect::ArmTimer() {
  if (!m_bTimeout) return;
  KillTimer();
  const DWORD spent = GetTickCount() - m_dwExchangeStart;
  // Once the exchange limit is spent, left is 0 and the timer fires after 1 ms, so the next wait
  // ends in ZORV_HTTP_ERROR_TIMEOUT.
  const uint32_t left = spent < kExchangeLimitMs ? kExchangeLimitMs - spent : 0;
  const uint32_t delay = std::max<uint32_t>(1, std::min(m_nTimeout, left));
  m_nTimer = timeSetEvent(delay, 0, &ZorvHttpConnect::TimerProc, DWORD_PTR(this), TIME_ONESHOT);
}

void ZorvHttpConnect::KillTimer() {
  if (m_nTimer) timeKillEvent(m_nTimer);
  m_nTimer = 0;
}

void CALLBACK ZorvHttpConnect::TimerProc(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1,
                                         DWORD_PTR dw2) {
  // user carries the this pointer that ArmTimer gave to timeSetEvent.
  reinterpret_cast<ZorvHttpConnect*>(user)->OnTimer(id);
}

void ZorvHttpConnect::OnTimer(UINT id) {
  // A timer that was killed or replaced after being queued carries an id other than m_nTimer and
  // is ignored.
  if (!m_bTimeout || m_nTimer == 0 || id != m_nTimer) return;
  m_nTimer = 0;
  // A timer that outlives its exchange, for example after Finish, does nothing.
  if (!Active()) return;
  DebugTrace(u"[ZorvHttpConnect] TimeOut() \r\n");
  Abort(ZORV_HTTP_ERROR_TIMEOUT);
}

void ZorvHttpConnect::OnConnect(int err, int id) {
  // Connect and close events that arrive when no exchange runs are ignored.
  if (!Active()) return;
  if (err) {
    Abort(ZORV_HTTP_ERROR_CONNECT);
    return;
  }
  SendData();
}

void ZorvHttpConnect::OnClose(int id) {
  if (!Active()) return;
  Abort(ZORV_HTTP_ERROR_CLOSED);
}

void ZorvHttpConnect::OnClosed(int id) {
  if (m_pSocket) {
    DebugTrace(u"[ZorvHttpConnect] CBSocketEvent_OnClosed m_pSocket == NOT NULL\r\n");
    // Deleting the socket inside its own Close is allowed: it touches nothing of itself after
    // telling its owner.
    delete m_pSocket;
    m_pSocket = nullptr;
  }
  // The sink is told even when no exchange runs; ZorvComInstance passes it on to the caller.
  if (m_pSink) m_pSink->OnClosed();
}

void ZorvHttpConnect::OnReceive(int err, int id) {
  // An error on a read or write notification is not acted on here; the timer or a close event ends
  // the exchange instead.
  if (err) return;
  RecvData();
}

void ZorvHttpConnect::OnSend(int err, int id) {
  if (err) return;
  SendData();
}
