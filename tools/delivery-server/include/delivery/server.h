// The test delivery server: HTTP/1.1 on 127.0.0.1, one connection per request, answering the
// delivery path from a fixture site and recording every request it sees. Faults can be asked for
// per request, so the client's error roads can be driven from outside.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "delivery/site.h"

namespace delivery {

inline constexpr const char* kDeliveryPath = "/info/DeliveryAction.do";
inline constexpr const char* kProbePath = "/dm/index";
inline constexpr uint16_t kDefaultPort = 2010;

// One fault, parsed from its name ("status:404", "delay:1500", "no-length", ...; README.md lists
// them all).
struct Fault {
  enum Kind {
    kNone,
    kStatus,           // status line with `value` as the status
    kNoLength,         // no Content-Length field
    kHugeHeader,       // a header of more than 2048 bytes
    kManyFields,       // `value` field lines (default 30), the usual fields first
    kLateFields,       // `value` lines of the server's own (default 25) before the usual
                       // fields, and a blank after every value, as real servers send them
    kDelay,            // wait `value` ms before the first byte of the answer (on a virtual
                       // clock: move it on by `value` ms instead)
    kStallHeader,      // send part of the header, then hold the connection open
    kCloseMidBody,     // send the header and half the body, then close
    kLongLength,       // Content-Length larger than the body, then close
    kLength,           // Content-Length `value` whatever the body, then close
    kGarbage,          // garbage instead of a status line
    kNoMessageType,    // no "messagetype" field
    kLongMessageType,  // a "messagetype" value longer than 15 characters
    kCloseEarly,       // close after reading the request, no answer at all
  };
  Kind kind = kNone;
  uint64_t value = 0;

  // Parses a fault name; false for an unknown name or a bad argument.
  static bool Parse(const std::string& text, Fault* out);
};

// A request as it arrived: the request line and the header fields in their order.
struct RecordedRequest {
  std::string requestLine;  // without CR LF
  std::string method;
  std::string target;  // path and query as sent
  std::string path;
  std::string query;  // after '?', "" when none
  std::string version;
  std::vector<std::pair<std::string, std::string>> fields;  // name and value as sent
  std::string rawHeader;                                    // up to and including the empty line
};

class Server {
 public:
  Server();
  ~Server();  // stops the server
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // The site to answer from (replaces the current one; safe while running).
  void SetSite(Site site);
  bool LoadSite(const std::string& dir, std::string* error);

  // Listens on 127.0.0.1:port (0 picks a free port) and starts serving. False when the port
  // cannot be bound.
  bool Start(uint16_t port);
  void Stop();
  uint16_t port() const { return m_port; }

  // A fault for the next delivery request only (later requests are answered normally).
  void SetNextFault(const Fault& fault);
  bool SetNextFault(const std::string& name);

  std::vector<RecordedRequest> requests() const;
  void ClearRequests();
  // The requests recorded so far, handed over and cleared at once: a long run keeps no log.
  std::vector<RecordedRequest> TakeRequests();
  // Waits (wall time, at most timeoutMs) until at least `count` requests were recorded.
  bool WaitForRequests(size_t count, int timeoutMs) const;
  // Connections whose answer has been written as far as its fault lets it (the connection may
  // still be held open, as a stalled one is): everything the client will get is on its way.
  bool WaitForAnswered(size_t count, int timeoutMs) const;
  // Connections whose handling has finished (the answer was written and the connection closed).
  size_t finishedConnections() const;
  bool WaitForFinishedConnections(size_t count, int timeoutMs) const;

  // True when the server has nothing under way: no connection waits to be accepted, and every
  // connection has sent all it will send (or is held on purpose) and the client has received it.
  // Tests on a virtual clock let time jump only then.
  bool Quiet() const;

  // Writes each request line to standard error (the program does; tests stay quiet).
  void SetVerbose(bool on);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  uint16_t m_port = 0;
};

// The full response the server writes for one delivery request (header and body), before any
// timing fault is applied. Exposed for tests of the wire form and for the benchmark.
std::string BuildDeliveryResponse(const Page* page, const Fault& fault);

}  // namespace delivery
