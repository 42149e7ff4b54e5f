// The asynchronous socket's notification rules, against a plain peer socket on loopback.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/loop_pump.h"
#include "pal/asyncsocket.h"

using commtest::DrainLoop;
using commtest::PumpUntil;

namespace {

// A listening socket on a free loopback port, accepted from the test thread.
class Peer {
 public:
  Peer() {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(m_listen, 8);
    socklen_t len = sizeof a;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
  }
  ~Peer() {
    if (m_conn >= 0) close(m_conn);
    close(m_listen);
  }
  uint16_t port() const { return m_port; }
  sockaddr_in address() const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(m_port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }
  void Accept() { m_conn = accept(m_listen, nullptr, nullptr); }
  void Write(const std::string& s) { ASSERT_EQ(send(m_conn, s.data(), s.size(), MSG_NOSIGNAL), ssize_t(s.size())); }
  void CloseConnection() {
    close(m_conn);
    m_conn = -1;
  }
  std::string ReadSome() {
    char buf[4096];
    ssize_t k = recv(m_conn, buf, sizeof buf, 0);
    return k > 0 ? std::string(buf, size_t(k)) : std::string();
  }

 private:
  int m_listen = -1;
  int m_conn = -1;
  uint16_t m_port = 0;
};

// Records every notification; optionally reads on each FD_READ.
class Recorder : public CAsyncSocket {
 public:
  std::vector<std::string> events;
  std::string received;
  bool readOnNotify = true;
  bool deleteOnClose = false;

  bool Has(const std::string& e) const {
    for (const auto& x : events) {
      if (x == e) return true;
    }
    return false;
  }

 protected:
  void OnConnect(int err) override { events.push_back("connect:" + std::to_string(err)); }
  void OnReceive(int err) override {
    events.push_back("read");
    if (!readOnNotify) return;
    char buf[3];  // small reads: the rest must be reported again
    int n = Receive(buf, sizeof buf);
    if (n > 0) received.append(buf, size_t(n));
  }
  void OnSend(int err) override { events.push_back("write"); }
  void OnClose(int err) override { events.push_back("close:" + std::to_string(err)); }
};

bool ConnectTo(Recorder& s, const Peer& peer) {
  sockaddr_in a = peer.address();
  if (s.Connect(reinterpret_cast<sockaddr*>(&a), sizeof a)) return true;
  return CAsyncSocket::GetLastError() == WSAEWOULDBLOCK;
}

TEST(AsyncSocketTest, ConnectThenWriteThenDataBeforeThePeersClose) {
  Peer peer;
  Recorder s;
  ASSERT_TRUE(s.Create(0, SOCK_STREAM, FD_CONNECT | FD_WRITE | FD_READ | FD_CLOSE));
  ASSERT_TRUE(ConnectTo(s, peer));
  peer.Accept();
  ASSERT_TRUE(PumpUntil([&] { return s.Has("write"); }));
  EXPECT_EQ(s.events[0], "connect:0");
  EXPECT_EQ(s.events[1], "write");

  // The answer and the close arrive together: every byte is reported before the close.
  peer.Write("HTTP/1.1 200 OK\r\n\r\nhello");
  peer.CloseConnection();
  ASSERT_TRUE(PumpUntil([&] { return s.Has("close:0"); }));
  EXPECT_EQ(s.received, "HTTP/1.1 200 OK\r\n\r\nhello");
  EXPECT_EQ(s.events.back(), "close:0");
  int closes = 0;
  for (const auto& e : s.events) closes += e.rfind("close", 0) == 0;
  EXPECT_EQ(closes, 1);
  DrainLoop();
  EXPECT_EQ(s.events.back(), "close:0");
}

TEST(AsyncSocketTest, RefusedConnectIsAConnectErrorOnly) {
  // A bound socket that does not listen refuses connections, and keeps its port to itself.
  int holder = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(holder, reinterpret_cast<sockaddr*>(&a), &len);

  Recorder s;
  ASSERT_TRUE(s.Create(0, SOCK_STREAM, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE));
  if (!s.Connect(reinterpret_cast<sockaddr*>(&a), sizeof a)) {
    if (CAsyncSocket::GetLastError() == WSAEWOULDBLOCK) {
      ASSERT_TRUE(PumpUntil([&] { return !s.events.empty(); }));
      DrainLoop();
      ASSERT_EQ(s.events.size(), 1u);
      EXPECT_EQ(s.events[0], "connect:" + std::to_string(WSAECONNREFUSED));
    } else {
      EXPECT_EQ(CAsyncSocket::GetLastError(), WSAECONNREFUSED);
    }
  }
  close(holder);
}

TEST(AsyncSocketTest, ReadinessNotTakenIsReportedOnceWithoutSpinning) {
  Peer peer;
  Recorder s;
  s.readOnNotify = false;
  ASSERT_TRUE(s.Create(0, SOCK_STREAM, FD_CONNECT | FD_READ | FD_CLOSE));
  ASSERT_TRUE(ConnectTo(s, peer));
  peer.Accept();
  ASSERT_TRUE(PumpUntil([&] { return s.Has("connect:0"); }));
  peer.Write("data nobody reads");
  ASSERT_TRUE(PumpUntil([&] { return s.Has("read"); }));
  // Unread data and then the peer's close: neither may make the loop spin.
  peer.CloseConnection();
  EXPECT_LT(DrainLoop(), 5);
  EXPECT_EQ(s.events, (std::vector<std::string>{"connect:0", "read"}));

  // A receive re-enables the notification; once everything is read the close is reported.
  char buf[64];
  EXPECT_EQ(s.Receive(buf, sizeof buf), int(sizeof "data nobody reads" - 1));
  ASSERT_TRUE(PumpUntil([&] { return s.Has("close:0"); }));
}

TEST(AsyncSocketTest, NothingIsDeliveredForAClosedOrSilentSocket) {
  Peer peer;
  Recorder s;
  ASSERT_TRUE(s.Create(0, SOCK_STREAM, FD_CONNECT | FD_READ | FD_CLOSE));
  ASSERT_TRUE(ConnectTo(s, peer));
  peer.Accept();
  ASSERT_TRUE(PumpUntil([&] { return s.Has("connect:0"); }));

  // Selecting nothing keeps the socket open and silent.
  ASSERT_TRUE(s.AsyncSelect(0));
  peer.Write("x");
  DrainLoop();
  EXPECT_EQ(s.events.size(), 1u);
  ASSERT_TRUE(s.AsyncSelect(FD_READ | FD_CLOSE));  // what is already true is reported anew
  ASSERT_TRUE(PumpUntil([&] { return s.Has("read"); }));

  // Closed with data and a close waiting: nothing more arrives.
  peer.Write("more");
  peer.CloseConnection();
  s.Close();
  size_t before = s.events.size();
  DrainLoop();
  EXPECT_EQ(s.events.size(), before);
}

TEST(AsyncSocketTest, AHandlerMayDeleteItsSocket) {
  Peer peer;
  struct SelfDeleting : Recorder {
    bool* gone;
    void OnClose(int err) override {
      *gone = true;
      delete this;
    }
  };
  bool gone = false;
  auto* s = new SelfDeleting;
  s->gone = &gone;
  ASSERT_TRUE(s->Create(0, SOCK_STREAM, FD_CONNECT | FD_CLOSE));
  ASSERT_TRUE(ConnectTo(*s, peer));
  peer.Accept();
  peer.CloseConnection();
  ASSERT_TRUE(PumpUntil([&] { return gone; }));
  DrainLoop();  // under the address sanitizer, any touch of the deleted object shows here
}

TEST(AsyncSocketTest, ShutDownStopsReceivingButStillReportsThePeersClose) {
  Peer peer;
  Recorder s;
  ASSERT_TRUE(s.Create(0, SOCK_STREAM, FD_CONNECT | FD_READ | FD_CLOSE));
  ASSERT_TRUE(ConnectTo(s, peer));
  peer.Accept();
  ASSERT_TRUE(PumpUntil([&] { return s.Has("connect:0"); }));
  ASSERT_TRUE(s.ShutDown(SD_BOTH));
  char buf[8];
  EXPECT_EQ(s.Receive(buf, sizeof buf), SOCKET_ERROR);
  EXPECT_EQ(CAsyncSocket::GetLastError(), WSAESHUTDOWN);
  // The peer sees our FIN but may still talk; its bytes are not reported.
  EXPECT_EQ(peer.ReadSome(), "");
  peer.Write("late");
  DrainLoop();
  EXPECT_FALSE(s.Has("read"));
  peer.CloseConnection();
  ASSERT_TRUE(PumpUntil([&] { return s.Has("close:0"); }));
  EXPECT_FALSE(s.Has("read"));
}

TEST(AsyncSocketTest, WriteIsReportedAgainAfterASendThatWouldBlock) {
  Peer peer;
  Recorder s;
  ASSERT_TRUE(s.Create(0, SOCK_STREAM, FD_CONNECT | FD_WRITE | FD_CLOSE));
  ASSERT_TRUE(ConnectTo(s, peer));
  peer.Accept();
  ASSERT_TRUE(PumpUntil([&] { return s.Has("write"); }));
  // Fill the connection until a send would block.
  std::string chunk(65536, 'z');
  int blockedAfter = 0;
  for (;;) {
    int n = s.Send(chunk.data(), int(chunk.size()));
    if (n == SOCKET_ERROR) {
      ASSERT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
      break;
    }
    blockedAfter += n;
  }
  ASSERT_GT(blockedAfter, 0);
  s.events.clear();
  DrainLoop();
  EXPECT_TRUE(s.events.empty());  // nothing while the peer reads nothing
  // The peer drains; writing becomes possible again and is reported once.
  std::string drained;
  while (drained.size() < size_t(blockedAfter)) {
    std::string got = peer.ReadSome();
    if (got.empty()) break;
    drained += got;
  }
  ASSERT_TRUE(PumpUntil([&] { return s.Has("write"); }));
  DrainLoop();
  EXPECT_EQ(s.events, (std::vector<std::string>{"write"}));
}

}  // namespace
