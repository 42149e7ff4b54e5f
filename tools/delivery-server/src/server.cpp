/*
 * Runs the test delivery server. An accept thread polls the listening socket together with a stop
 * eventfd and starts one thread per connection. Each connection thread reads the request header,
 * parses it and records it under the shared mutex, picks a fault (a pending next fault wins over
 * the page's own), builds the answer, sends as much as the fault allows, then closes with a FIN
 * and a drain. Site, pending fault, request log and counters live in Impl under `mu`, and `cv` is
 * notified on each change so the Wait methods wake. Stop writes the eventfd, which every wait also
 * polls, so held connections end before their threads are joined.
 */
#include "delivery/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <list>
#include <thread>

#include "pal/clock.h"

namespace delivery {
namespace {

// A request whose header has no blank line within 64 KiB is dropped without an answer.
constexpr size_t kMaxRequestHeader = 64 * 1024;
// How long CloseGracefully keeps reading after its FIN before it closes anyway.
constexpr int kDrainMs = 2000;

// Accepts only plain decimal digits, at most 18, so v * 10 cannot overflow 64 bits (10^18 - 1 <
// 2^64). "", "+5" and "1e3" fail and leave *out untouched.
bool ParseNumber(const std::string& s, uint64_t* out) {
  if (s.empty() || s.size() > 18) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
  }
  *out = v;
  return true;
}

// An unlisted status still gets a reason word, so the status line keeps three parts: status:599
// gives "HTTP/1.1 599 Status".
const char* ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// Field order is Content-Type, messagetype, X-Padding, Content-Length, Connection, then fillers.
// The fault only reshapes this list and the status line; the body bytes are the same for every
// fault.
std::string BuildResponse(int status, const std::string* messageType, const std::string& contentType,
                          const std::string& body, const Fault& fault) {
  if (fault.kind == Fault::kStatus) status = int(fault.value);
  std::vector<std::pair<std::string, std::string>> fields;
  if (!contentType.empty()) fields.push_back({"Content-Type", contentType});
  // Falls back to MEDALS_INFO when the page has no type; "MEDALS_INFO_WITH_A_LONG_TAIL" is 28
  // characters, well past 15.
  if (fault.kind == Fault::kLongMessageType) {
    fields.push_back({"messagetype", (messageType ? *messageType : std::string("MEDALS_INFO")) +
                                         "_WITH_A_LONG_TAIL"});
  } else if (messageType && fault.kind != Fault::kNoMessageType) {
    fields.push_back({"messagetype", *messageType});
  }
  // 2100 bytes of value alone pass the 2048-byte mark.
  if (fault.kind == Fault::kHugeHeader) fields.push_back({"X-Padding", std::string(2100, 'p')});
  if (fault.kind != Fault::kNoLength) {
    uint64_t length = body.size();
    // Claims 100 bytes that are never sent; the close that follows leaves the client short.
    if (fault.kind == Fault::kLongLength) length += 100;
    if (fault.kind == Fault::kLength) length = fault.value;
    fields.push_back({"Content-Length", std::to_string(length)});
  }
  fields.push_back({"Connection", "close"});
  // `want` counts all fields, not fillers: with 4 fields already present and value 30, fillers
  // X-Filler-4 to X-Filler-29 are added. A value at or below the current count adds none. Value 0
  // (no argument) means 30.
  if (fault.kind == Fault::kManyFields) {
    uint64_t want = fault.value ? fault.value : 30;
    for (size_t n = fields.size(); n < want; ++n) {
      fields.push_back({"X-Filler-" + std::to_string(n), std::to_string(n)});
    }
  }
  if (fault.kind == Fault::kLateFields) {
    std::vector<std::pair<std::string, std::string>> own;
    const uint64_t want = fault.value ? fault.value : 25;
    for (uint64_t n = 0; n < want; ++n) own.push_back({"X-Server-" + std::to_string(n), std::to_string(n)});
    // The trailing space on each usual field's value is the blank that comes after every value.
    for (auto& f : fields) f.second += " ";
    fields.insert(fields.begin(), own.begin(), own.end());
  }
  std::string out;
  // Only the status line is replaced; the fields and body still follow.
  if (fault.kind == Fault::kGarbage) {
    out = "\x01\x02garbage-instead-of-a-status-line\r\n";
  } else {
    out = "HTTP/1.1 " + std::to_string(status) + " " + ReasonOf(status) + "\r\n";
  }
  for (const auto& f : fields) out += f.first + ": " + f.second + "\r\n";
  out += "\r\n";
  out += body;
  return out;
}

// Returns false only when the request line lacks two spaces. rawHeader and requestLine are filled
// first, so a malformed request is still recorded. Field lines stop at the first empty line. A
// line without a colon becomes a field named by the whole line, with an empty value. Leading
// blanks of a value are stripped, trailing ones kept.
bool ParseRequest(const std::string& header, RecordedRequest* r) {
  r->rawHeader = header;
  size_t eol = header.find("\r\n");
  r->requestLine = header.substr(0, eol);
  size_t sp1 = r->requestLine.find(' ');
  size_t sp2 = sp1 == std::string::npos ? sp1 : r->requestLine.find(' ', sp1 + 1);
  if (sp2 == std::string::npos) return false;
  r->method = r->requestLine.substr(0, sp1);
  r->target = r->requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  // Everything after the second space is the version, so "GET /x HTTP/1.1 z" gives "HTTP/1.1 z".
  r->version = r->requestLine.substr(sp2 + 1);
  // "/info/DeliveryAction.do?aid=A_ME_001" splits into that path and query "aid=A_ME_001"; with no
  // '?' the query is "".
  size_t q = r->target.find('?');
  r->path = r->target.substr(0, q);
  r->query = q == std::string::npos ? "" : r->target.substr(q + 1);
  size_t pos = eol + 2;
  while (pos < header.size()) {
    size_t end = header.find("\r\n", pos);
    if (end == std::string::npos || end == pos) break;
    std::string line = header.substr(pos, end - pos);
    size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    size_t b = 0;
    while (b < value.size() && (value[b] == ' ' || value[b] == '\t')) ++b;
    r->fields.push_back({name, value.substr(b)});
    pos = end + 2;
  }
  return true;
}

}  // namespace

// The name is the text before the first colon, and the number after it. "status" without a value
// fails, "no-length:1" fails because no-length takes none, and "status:42" fails the range check.
// *out is written only on success.
bool Fault::Parse(const std::string& text, Fault* out) {
  static const struct {
    const char* name;
    Kind kind;
    bool needsValue;
    bool allowsValue;
  } kNames[] = {
      {"none", kNone, false, false},
      {"status", kStatus, true, true},
      {"no-length", kNoLength, false, false},
      {"huge-header", kHugeHeader, false, false},
      {"many-fields", kManyFields, false, true},
      {"late-fields", kLateFields, false, true},
      {"delay", kDelay, true, true},
      {"stall-header", kStallHeader, false, false},
      {"close-mid-body", kCloseMidBody, false, false},
      {"long-length", kLongLength, false, false},
      {"length", kLength, true, true},
      {"garbage", kGarbage, false, false},
      {"no-messagetype", kNoMessageType, false, false},
      {"long-messagetype", kLongMessageType, false, false},
      {"close-early", kCloseEarly, false, false},
  };
  size_t colon = text.find(':');
  std::string name = text.substr(0, colon);
  bool hasValue = colon != std::string::npos;
  for (const auto& n : kNames) {
    if (name != n.name) continue;
    Fault f;
    f.kind = n.kind;
    if (hasValue) {
      if (!n.allowsValue || !ParseNumber(text.substr(colon + 1), &f.value)) return false;
    } else if (n.needsValue) {
      return false;
    }
    if (f.kind == kStatus && (f.value < 100 || f.value > 999)) return false;
    *out = f;
    return true;
  }
  return false;
}

// With no page the answer is a 404, and the fault still applies, so "status:500" turns it into a
// 500.
std::string BuildDeliveryResponse(const Page* page, const Fault& fault) {
  if (!page) return BuildResponse(404, nullptr, "text/plain", "no such page\n", fault);
  std::string boundary;
  std::string body = BuildMultipart(*page, &boundary);
  // The header names the delimiter without the two leading hyphens every delimiter line has.
  std::string contentType = "multipart/mixed; boundary=\"" + boundary.substr(2) + "\"";
  return BuildResponse(page->status, page->hasMessageType ? &page->messageType : nullptr,
                       contentType, body, fault);
}

// Shared between the public Server methods, the accept thread and every connection thread; every
// field below `mu` is read or written only under it.
struct Server::Impl {
  int listenFd = -1;
  int stopFd = -1;  // eventfd: readable once the server stops
  std::thread acceptThread;
  std::atomic<bool> verbose{false};

  mutable std::mutex mu;
  mutable std::condition_variable cv;
  // Replaced whole under `mu`, and Find runs under the same lock, so a site being swapped is never
  // read half built.
  std::shared_ptr<const Site> site = std::make_shared<Site>();
  // Taken by the first delivery request to arrive, whether or not a page matches it.
  std::optional<Fault> nextFault;
  std::vector<RecordedRequest> requests;
  // Both counters only grow; ClearRequests and TakeRequests leave them as they are.
  size_t answered = 0;
  size_t finished = 0;
  // Kept in a std::list so the address each thread holds stays valid while other entries are added
  // or erased.
  struct Conn {
    std::thread thread;
    std::atomic<bool> done{false};
    std::atomic<bool> quiet{false};  // sent all it will send, and the client has it
  };
  std::list<Conn> conns;

  // The eventfd is never read, so once Stop writes it, every later poll sees it readable.
  bool Stopping() const {
    pollfd p{stopFd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

  // Waits until fd shows one of `events`, the server stops, or timeoutMs passes (-1: no limit).
  // Returns the fd's revents, 0 on time-out, -1 when stopping.
  int WaitFd(int fd, short events, int timeoutMs) const {
    // The stop fd is checked before `fd`, so stopping wins when both are ready. A poll error other
    // than EINTR is reported as a time-out.
    pollfd p[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
      int n = poll(p, 2, timeoutMs);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return 0;
      if (p[1].revents) return -1;
      return p[0].revents;
    }
  }

  bool SendAll(int fd, const char* data, size_t n) const {
    while (n > 0) {
      // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE.
      ssize_t k = send(fd, data, n, MSG_NOSIGNAL);
      if (k > 0) {
        data += k;
        n -= size_t(k);
        continue;
      }
      if (k < 0 && errno == EINTR) continue;
      // Waits for room with no time limit, giving up when the server stops or the socket errs.
      if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        int r = WaitFd(fd, POLLOUT, -1);
        if (r < 0 || (r & (POLLERR | POLLHUP))) return false;
        continue;
      }
      return false;
    }
    return true;
  }

  // Sleeps for ms, ending early when the server stops or the client goes away.
  void Hold(int fd, int ms) const {
    // A negative `ms` holds until the client closes or the server stops. Data the client sends
    // meanwhile is read and discarded, so it does not end the wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      until - std::chrono::steady_clock::now())
                      .count();
      if (ms >= 0 && left <= 0) return;
      int r = WaitFd(fd, POLLIN | POLLRDHUP, ms < 0 ? -1 : int(left));
      if (r < 0) return;
      if (r & (POLLRDHUP | POLLHUP | POLLERR)) return;
      if (r & POLLIN) {
        char buf[512];
        ssize_t k = recv(fd, buf, sizeof buf, 0);
        if (k <= 0) return;
      }
    }
  }

  // Waits until the client has acknowledged everything sent (its FIN included), so that it is
  // there to be read on the client's side, or until the client is gone.
  void WaitDelivered(int fd) const {
    for (;;) {
      int unacknowledged = 0;
      // SIOCOUTQ counts sent bytes not yet acknowledged; polled once per millisecond. A failing
      // ioctl ends the wait rather than looping.
      if (ioctl(fd, SIOCOUTQ, &unacknowledged) != 0 || unacknowledged == 0) return;
      if (WaitFd(fd, POLLERR | POLLHUP | POLLRDHUP, 1) != 0) return;
    }
  }

  // Ends a connection the way a well-behaved server does: FIN first, then read whatever the
  // client still sends until it closes, so the close never turns into a reset.
  void CloseGracefully(int fd, std::atomic<bool>& quiet) const {
    // The FIN goes out before the wait, so the acknowledgement awaited covers it too; `quiet` is
    // set only after that.
    shutdown(fd, SHUT_WR);
    WaitDelivered(fd);
    quiet = true;
    Hold(fd, kDrainMs);
    close(fd);
  }

  // Reads the request up to the end of its header into `buf`; false (the connection closed) when
  // the client is silent, goes away or sends a header beyond kMaxRequestHeader.
  bool ReadRequestHeader(int fd, std::string& buf, size_t& headerEnd) const {
    // Each read waits at most 10 s. On every false return `fd` is already closed, so the caller
    // must not close it again. Bytes after the blank line stay in `buf` unread.
    headerEnd = std::string::npos;
    while (headerEnd == std::string::npos) {
      int r = WaitFd(fd, POLLIN, 10000);
      if (r <= 0) {
        close(fd);
        return false;
      }
      char chunk[4096];
      ssize_t k = recv(fd, chunk, sizeof chunk, 0);
      if (k <= 0) {
        close(fd);
        return false;
      }
      buf.append(chunk, size_t(k));
      headerEnd = buf.find("\r\n\r\n");
      if (headerEnd == std::string::npos && buf.size() > kMaxRequestHeader) {
        close(fd);
        return false;
      }
    }
    return true;
  }

  // Records the request and builds its answer, with the fault the answer is to suffer.
  std::string Answer(const RecordedRequest& req, bool wellFormed, Fault& fault) {
    // Every request is recorded, malformed or on any path. Only delivery requests take a fault;
    // probe and unknown paths always get a plain answer. A page fault that does not parse leaves
    // `fault` at kNone.
    std::string response;
    std::lock_guard<std::mutex> lock(mu);
    requests.push_back(req);
    if (wellFormed && req.path == kDeliveryPath) {
      const Page* page = site->Find(req.query);
      if (nextFault) {
        fault = *nextFault;
        nextFault.reset();
      } else if (page && !page->fault.empty()) {
        Fault::Parse(page->fault, &fault);
      }
      response = BuildDeliveryResponse(page, fault);
    } else if (wellFormed && req.path == kProbePath) {
      response = BuildResponse(200, nullptr, "text/plain", "OK\r\n", Fault{});
    } else {
      response = BuildResponse(404, nullptr, "text/plain", "no such page\n", Fault{});
    }
    cv.notify_all();
    return response;
  }

  // Sends as much of `response` as the fault lets through; a stalled answer is then held open.
  void Deliver(int fd, const std::string& response, const Fault& fault, std::atomic<bool>& quiet) {
    // `answered` is counted only once the bytes this fault allows have been handed to the socket.
    auto answeredNow = [this] {
      std::lock_guard<std::mutex> lock(mu);
      ++answered;
      cv.notify_all();
    };
    size_t headerLen = response.find("\r\n\r\n");
    // A response with no blank line counts as all header.
    headerLen = headerLen == std::string::npos ? response.size() : headerLen + 4;
    switch (fault.kind) {
      case Fault::kCloseEarly:
        answeredNow();
        break;
      case Fault::kDelay:
        if (PalIsVirtualClock()) {
          // The process runs on a virtual clock: the delay passes on it at once, so whoever
          // waits for the answer sees the time gone by without waiting for it.
          PalAdvanceClock(fault.value);
        } else {
          // Capped at one day so the value fits in an int: 86,400,000 ms.
          Hold(fd, int(std::min<uint64_t>(fault.value, 24u * 3600 * 1000)));
        }
        // A stop during the delay skips the send but still counts the connection as answered.
        if (!Stopping()) SendAll(fd, response.data(), response.size());
        answeredNow();
        break;
      case Fault::kStallHeader:
        // Half the header: a 120-byte header sends 60 bytes. When that send fails, the connection
        // is never counted as answered.
        if (SendAll(fd, response.data(), headerLen / 2)) {
          WaitDelivered(fd);
          quiet = true;
          answeredNow();
          Hold(fd, -1);
        }
        break;
      case Fault::kCloseMidBody: {
        size_t bodyLen = response.size() - headerLen;
        // Header 100 bytes and body 51 send 100 + 25 bytes.
        SendAll(fd, response.data(), headerLen + bodyLen / 2);
        answeredNow();
        break;
      }
      default:
        SendAll(fd, response.data(), response.size());
        answeredNow();
        break;
    }
  }

  // Steps run in order: read, parse, record and build, send, close, then `finished` is counted. A
  // connection whose header never arrives is neither recorded nor counted as finished.
  void Handle(int fd, std::atomic<bool>& quiet) {
    std::string buf;
    size_t headerEnd = 0;
    if (!ReadRequestHeader(fd, buf, headerEnd)) return;
    RecordedRequest req;
    // The header passed on includes its terminating blank line.
    bool wellFormed = ParseRequest(buf.substr(0, headerEnd + 4), &req);
    if (verbose) std::fprintf(stderr, "zorv-delivery-server: %s\n", req.requestLine.c_str());
    Fault fault;
    const std::string response = Answer(req, wellFormed, fault);
    Deliver(fd, response, fault, quiet);
    CloseGracefully(fd, quiet);
    std::lock_guard<std::mutex> lock(mu);
    ++finished;
    cv.notify_all();
  }

  // Wakes at least once a second to join and drop finished connection threads. Threads still
  // running at stop are left for Stop to join.
  void AcceptLoop() {
    for (;;) {
      int r = WaitFd(listenFd, POLLIN, 1000);
      {
        // Reap connections that have finished.
        std::lock_guard<std::mutex> lock(mu);
        for (auto it = conns.begin(); it != conns.end();) {
          if (it->done) {
            it->thread.join();
            it = conns.erase(it);
          } else {
            ++it;
          }
        }
      }
      if (r < 0) return;
      if (r == 0) continue;
      // Accepted under the lock, so that Quiet never sees a connection neither pending nor listed.
      std::lock_guard<std::mutex> lock(mu);
      int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      // A failed accept is skipped and the loop waits again.
      if (fd < 0) continue;
      conns.emplace_back();
      Conn* c = &conns.back();
      // `done` is set only after Handle returns, so the reaper joins only threads that are ending.
      c->thread = std::thread([this, fd, c] {
        Handle(fd, c->quiet);
        c->done = true;
      });
    }
  }
};

Server::Server() : m_impl(std::make_unique<Impl>()) {}

Server::~Server() { Stop(); }

void Server::SetSite(Site site) {
  auto s = std::make_shared<const Site>(std::move(site));
  std::lock_guard<std::mutex> lock(m_impl->mu);
  m_impl->site = s;
}

bool Server::LoadSite(const std::string& dir, std::string* error) {
  Site site;
  if (!site.Load(dir, error)) return false;
  SetSite(std::move(site));
  return true;
}

// False when already started. SO_REUSEADDR lets the port be bound again while an earlier socket on
// it is in TIME_WAIT. With port 0, getsockname reports the port the system chose.
bool Server::Start(uint16_t port) {
  if (m_impl->listenFd >= 0) return false;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 64) != 0) {
    close(fd);
    return false;
  }
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  m_port = ntohs(a.sin_port);
  m_impl->listenFd = fd;
  m_impl->stopFd = eventfd(0, EFD_CLOEXEC);
  m_impl->acceptThread = std::thread([this] { m_impl->AcceptLoop(); });
  return true;
}

// No-op when not started, so the destructor is harmless after a failed Start or a second Stop. The
// accept thread is joined first so no connection is added afterwards. The list is then taken under
// `mu` and joined outside it, because connection threads take `mu` themselves.
void Server::Stop() {
  if (m_impl->listenFd < 0) return;
  uint64_t one = 1;
  ssize_t k = write(m_impl->stopFd, &one, sizeof one);
  (void)k;
  m_impl->acceptThread.join();
  std::list<Impl::Conn> conns;
  {
    std::lock_guard<std::mutex> lock(m_impl->mu);
    conns.swap(m_impl->conns);
  }
  for (auto& c : conns) c.thread.join();
  close(m_impl->listenFd);
  close(m_impl->stopFd);
  // Resetting the fds lets Start run again; recorded requests and counters are kept.
  m_impl->listenFd = -1;
  m_impl->stopFd = -1;
}

// Replaces any fault still pending.
void Server::SetNextFault(const Fault& fault) {
  std::lock_guard<std::mutex> lock(m_impl->mu);
  m_impl->nextFault = fault;
}

bool Server::SetNextFault(const std::string& name) {
  Fault f;
  if (!Fault::Parse(name, &f)) return false;
  SetNextFault(f);
  return true;
}

// A copy, taken under the lock.
std::vector<RecordedRequest> Server::requests() const {
  std::lock_guard<std::mutex> lock(m_impl->mu);
  return m_impl->requests;
}

void Server::ClearRequests() {
  std::lock_guard<std::mutex> lock(m_impl->mu);
  m_impl->requests.clear();
}

std::vector<RecordedRequest> Server::TakeRequests() {
  std::lock_guard<std::mutex> lock(m_impl->mu);
  std::vector<RecordedRequest> taken;
  taken.swap(m_impl->requests);
  return taken;
}

// False on time-out; a count already reached returns at once, since the predicate is checked
// before waiting.
bool Server::WaitForRequests(size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_impl->mu);
  return m_impl->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return m_impl->requests.size() >= count; });
}

bool Server::WaitForAnswered(size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_impl->mu);
  return m_impl->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return m_impl->answered >= count; });
}

size_t Server::finishedConnections() const {
  std::lock_guard<std::mutex> lock(m_impl->mu);
  return m_impl->finished;
}

bool Server::WaitForFinishedConnections(size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_impl->mu);
  return m_impl->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return m_impl->finished >= count; });
}

void Server::SetVerbose(bool on) { m_impl->verbose = on; }

// Holds `mu`, so the accept loop is never caught between accept and listing. A listed connection
// counts as quiet once it is done or has flagged itself quiet. A stopped server is quiet.
bool Server::Quiet() const {
  std::lock_guard<std::mutex> lock(m_impl->mu);
  if (m_impl->listenFd < 0) return true;
  pollfd p{m_impl->listenFd, POLLIN, 0};
  if (poll(&p, 1, 0) > 0) return false;  // a connection waits to be accepted
  for (const Impl::Conn& c : m_impl->conns)
    if (!c.done && !c.quiet) return false;
  return true;
}

}  // namespace delivery
