// ZorvHttpConnect: one HTTP/1.1 exchange at a time over a ZorvSocketConnect. It builds the
// request text from the method, the URL and a table of request fields, connects (directly or to a
// proxy), sends without blocking, collects the response header in a fixed buffer, receives a body
// of the announced length, reports progress, and hands the body to its sink. Every step is
// guarded by a one-shot time-out on the loop, and the whole exchange by an overall limit, so a
// server that drips its answer cannot hold the program. No chunked transfer, no redirect, no
// keep-alive.
//
// An exchange reports exactly one outcome (OnResponse, or OnError with a code); after that it is
// over, and whatever its socket still reports is dropped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CBHttpEvent.h"
#include "CBSocketEvent.h"
#include "DumpFolder.h"
#include "HttpText.h"
#include "pal/afxcore.h"

class ZorvSocketConnect;

class ZorvHttpConnect : public CObject, public CBSocketEvent {
  DECLARE_DYNAMIC(ZorvHttpConnect)

 public:
  // The response header is collected in a buffer of this size.
  static constexpr uint32_t kRecvBufferSize = 2048;
  // A body larger than this is never allocated (pages are far smaller), so every size derived from
  // it by the library or its caller fits an int.
  static constexpr uint32_t kMaxBodyLength = 64u * 1024 * 1024;
  // However often the idle time-out restarts, an exchange ends as timed out after this long: the
  // largest body takes under ten minutes even on a slow link.
  static constexpr uint32_t kExchangeLimitMs = 10u * 60 * 1000;
  static constexpr uint32_t kFreeStorageAgeMs = 60u * 1000;

  ZorvHttpConnect();
  ~ZorvHttpConnect() override;

  void SetVersion(const char* version);
  void SetProxy(const char* host, uint16_t port);
  void SetTimeout(uint32_t milliseconds);

  // Prepares an exchange: parses the URL (when given) and makes the socket object. FALSE for a null
  // method or sink, a URL that does not parse, or no memory.
  BOOL Open(const char* method, const char* url, CBHttpEvent* sink);
  // Starts the exchange. FALSE after an immediate failure, which has been reported to the sink.
  // The body is not copied: it must stay valid until sent.
  BOOL Send(const char* body, uint32_t length);

  BOOL SetSendHdrField(const char* name, const char* value);
  BOOL GetRecvHdrField(const char* name, char* buffer, int size);
  int GetSendDumpHeader(char* buffer, int size);
  int GetRecvDumpHeader(char* buffer, int size);
  char* GetRecvBody(int* length);
  // Frees the request text and the response body and empties both field tables. An exchange
  // still running is ended without further events.
  void ReleaseData();

  // Closes the socket (the sink hears OnClosed) and ends a running exchange without another
  // event. FALSE when there is no socket object.
  BOOL Close();
  // Shuts the socket down both ways without closing it.
  void ShoutDown();
  // Ends the current exchange without any further event: timer killed, socket closed silently.
  void Abandon();

  bool HasSocket() const { return m_pSocket != nullptr; }

  // CBSocketEvent
  void OnConnect(int err, int id) override;
  void OnClose(int id) override;
  void OnClosed(int id) override;
  void OnReceive(int err, int id) override;
  void OnSend(int err, int id) override;

 private:
  void ResetExchange();
  // Frees the request text and the response body and zeroes their counters.
  void FreeBuffers();
  // Where an exchange stands. Idle: none is running, or it has reported its outcome.
  enum class Phase { kIdle, kSendHeader, kSendBody, kRecvHeader, kRecvBody };

  bool Active() const { return m_phase != Phase::kIdle; }
  void SendData();
  void RecvData();
  void RecvHeader();
  // Reads what has come of the header; its length once it is complete, else 0.
  size_t ReadToHeaderEnd();
  // Drops an earlier body and makes room for one of `length` bytes; false when the exchange ended.
  bool PrepareBody(uint32_t length);
  // Moves the body bytes that came with the header into the body, then reads on or finishes.
  void TakeBodyBehindHeader();
  void RecvBody();
  void Finish();
  // One receive of at most `room` bytes into `into`. A result that is no byte count (would block,
  // failure, the peer's close) is handled here: the caller goes on only when it is above 0.
  int Receive(char* into, uint32_t room);
  void ReportProgress();
  // Whether the device's free storage leaves room for a body of `length` bytes. The figure is
  // asked of the system again only when the body could come near the last one, or that one is
  // older than kFreeStorageAgeMs: a page is a tiny share of the store, and asking costs a call
  // to the system on every exchange.
  bool StorageHolds(uint32_t length);
  // The exchange is over: nothing of it is reported any more and its time-out is gone.
  void End();
  // Ends the exchange with an error code, the one outcome it reports; its socket is silenced
  // first.
  void Abort(int code);
  void Select(int mask);
  // Waits for the next notification of `mask` (closing always included) under the time-out.
  void Await(int mask);
  // (Re)starts the time-out: the idle time, or what is left of the overall limit if less.
  void ArmTimer();
  void KillTimer();
  void OnTimer(UINT id);
  static void CALLBACK TimerProc(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

  char m_szHost[zorvhttp::kHostSize] = "";
  uint16_t m_nPort = 0;
  char m_szProxyHost[128] = "";
  uint16_t m_nProxyPort = 0;
  const char* m_pSendBody = nullptr;
  uint32_t m_nSendBodyLength = 0;
  uint32_t m_nSendBodySent = 0;
  char* m_pRecvBody = nullptr;
  uint32_t m_nRecvBodyLength = 0;
  uint32_t m_nRecvBodyReceived = 0;
  char* m_pSendHeader = nullptr;
  uint32_t m_nSendHeaderLength = 0;
  uint32_t m_nSendHeaderSent = 0;
  char m_szRecvBuffer[kRecvBufferSize];
  uint32_t m_nRecvHeaderLength = 0;
  uint32_t m_nRecvBufferUsed = 0;
  Phase m_phase = Phase::kIdle;
  int m_nRangeOffset = 0;
  char m_szUrl[255] = "";
  char m_szMethod[5] = "";
  char m_szVersion[20] = "";
  zorvhttp::FieldTable m_sendFields;
  zorvhttp::ResponseHead m_recv{};
  BOOL m_bTimeout = FALSE;
  uint32_t m_nTimeout = 0;
  UINT m_nTimer = 0;
  DWORD m_dwExchangeStart = 0;  // tick count when the running exchange was sent
  ZorvSocketConnect* m_pSocket = nullptr;
  CBHttpEvent* m_pSink = nullptr;
  DumpFolder m_dumps;
  bool m_bFreeStorageKnown = false;
  uint64_t m_nFreeStorage = 0;
  DWORD m_dwFreeStorageAskedAt = 0;

  uint32_t m_nGeneration = 0;   // changes whenever an exchange starts or its data is released
};
