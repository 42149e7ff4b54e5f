// One HTTP exchange of the library's connection against a scripted peer that answers with the
// fuzz input: the response header collected in its buffer, the body state machine fed in pieces
// (byte by byte up to whole chunks, with "would block" between them), ended by a close or a
// 0-byte read. Every exchange reports exactly one outcome; a response hands over exactly the
// announced body; the header and field getters stay within the buffers they are given. Then the
// same connection carries a plain exchange, which must come through whole whatever came before.
//
// Input: byte 0 = piece size (0: one byte), byte 1 = flags, the rest = the peer's answer.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ZorvComManagerSA.h"
#include "ZorvHttpConnect.h"
#include "fuzz_device.h"
#include "fuzz_util.h"
#include "scripted_socket.h"

namespace {

struct Sink : CBHttpEvent {
  int outcomes = 0;
  int error = 0;
  bool responded = false;
  int status = 0;
  std::string body;
  int lastTotal = -1;

  void OnError(int code) override {
    ++outcomes;
    error = code;
  }
  void OnProgress(int total, int received) override {
    fuzzutil::Check(outcomes == 0, "progress after the outcome");
    fuzzutil::Check(received >= 0 && total >= 0, "negative progress");
    lastTotal = total;
  }
  void OnResponse(const char* b, int length, int s) override {
    ++outcomes;
    responded = true;
    status = s;
    fuzzutil::Check(length >= 0, "negative body length");
    fuzzutil::Check(length == 0 || b != nullptr, "body missing");
    // Reads every byte handed over.
    if (length) body.assign(b, static_cast<size_t>(length));
  }
};

fuzzutil::DeviceRoot* g_device = nullptr;

// Plays the exchange to its end: delivers the notifications the connection selected until it
// has reported its outcome or waits for nothing more.
void Play(ZorvHttpConnect& http, Sink& sink) {
  if (g_peer.connectPending && sink.outcomes == 0) {
    g_peer.connectPending = false;
    if (g_peer.mask & ZORV_SOCKET_EVENT_CONNECT) http.OnConnect(0, 0);
  }
  for (int step = 0; step < 1 << 20 && sink.outcomes == 0 && g_peer.open; ++step) {
    if (g_peer.mask & ZORV_SOCKET_EVENT_WRITE) {
      http.OnSend(0, 0);
    } else if (g_peer.closeDue && (g_peer.mask & ZORV_SOCKET_EVENT_CLOSE)) {
      http.OnClose(0);
    } else if (g_peer.mask & ZORV_SOCKET_EVENT_READ) {
      http.OnReceive(0, 0);
    } else {
      break;  // waits for its time-out: the exchange is abandoned below
    }
  }
}

void CheckGetters(ZorvHttpConnect& http) {
  for (const char* name : {"Content-Length", "messagetype", "MESSAGETYPE", "x"}) {
    for (int size : {0, 1, 2, 16, 255, 256}) {
      std::unique_ptr<char[]> buffer(new char[size > 0 ? size : 1]);
      if (http.GetRecvHdrField(name, buffer.get(), size)) {
        fuzzutil::Check(size > 0 && std::memchr(buffer.get(), '\0', static_cast<size_t>(size)) != nullptr,
                        "field value not terminated within its buffer");
      }
    }
  }
  for (int size : {0, 1, 64, 2048, 2049}) {
    std::unique_ptr<char[]> buffer(new char[size > 0 ? size : 1]);
    const int n = http.GetRecvDumpHeader(buffer.get(), size);
    fuzzutil::Check(n == 0 || (n < size && buffer[n] == '\0'), "header dump outside its buffer");
    const int m = http.GetSendDumpHeader(buffer.get(), size);
    fuzzutil::Check(m == 0 || (m < size && buffer[m] == '\0'), "request dump outside its buffer");
  }
  int length = -1;
  char* body = http.GetRecvBody(&length);
  fuzzutil::Check(length >= 0 && (length == 0 || body), "body getter inconsistent");
}

void Exchange(ZorvHttpConnect& http, Sink& sink, const char* method, const char* body) {
  fuzzutil::Check(http.Open(method, "http://127.0.0.1:2010/info/DeliveryAction.do?aid=A_IN_001", &sink) == TRUE,
                  "open failed");
  http.SetSendHdrField("zorv-agent", "fuzz");
  if (http.Send(body, body ? static_cast<uint32_t>(std::strlen(body)) : 0)) Play(http, sink);
  fuzzutil::Check(sink.outcomes <= 1, "more than one outcome");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_device = new fuzzutil::DeviceRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t piece = data[0] == 0 ? 1 : data[0];
  const uint8_t flags = data[1];
  ZorvHttpConnect http;
  if (flags & 16) http.SetTimeout(60000);

  {
    g_peer.Reset(std::string(reinterpret_cast<const char*>(data + 2), size - 2), piece);
    g_peer.connectAtOnce = (flags & 1) == 0;
    g_peer.endByClose = (flags & 2) != 0;
    g_peer.sendInPieces = (flags & 4) != 0;
    Sink sink;
    const bool post = (flags & 8) != 0;
    Exchange(http, sink, post ? "POST" : "GET", post ? "query=1&more=2" : nullptr);
    if (sink.responded) {
      char value[256];
      if (http.GetRecvHdrField("Content-Length", value, sizeof value)) {
        fuzzutil::Check(sink.body.size() == std::strtoul(value, nullptr, 10),
                        "body length differs from Content-Length");
        // The body is the bytes right behind the header's empty line, however they arrived.
        const std::string& answer = g_peer.response;
        const size_t headerEnd = answer.find("\r\n\r\n");
        fuzzutil::Check(headerEnd != std::string::npos &&
                            answer.compare(headerEnd + 4, sink.body.size(), sink.body) == 0,
                        "body differs from the bytes sent");
        fuzzutil::Check(sink.lastTotal < 0 || static_cast<size_t>(sink.lastTotal) >= sink.body.size(),
                        "progress total below the body");
      } else {
        fuzzutil::Check(sink.body.empty(), "a body without Content-Length");
      }
    }
    CheckGetters(http);
    http.ReleaseData();
    CheckGetters(http);
  }

  {
    // The same connection, a plain answer: nothing of the first exchange may show.
    g_peer.Reset("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nmessagetype: LINK_LIST\r\n\r\nhello", 7);
    Sink sink;
    Exchange(http, sink, "GET", nullptr);
    fuzzutil::Check(sink.responded && sink.status == 200 && sink.body == "hello",
                    "a plain exchange after the fuzzed one did not come through");
    char value[32];
    fuzzutil::Check(http.GetRecvHdrField("messagetype", value, sizeof value) && std::strcmp(value, "LINK_LIST") == 0,
                    "the plain exchange's field is missing");
    http.ReleaseData();
  }
  return 0;
}
