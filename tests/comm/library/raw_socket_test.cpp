// The raw-socket road of the exports: create, connect, select, write and read on the
// notifications, close.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "com_library_fixture.h"
#include "pal/trace.h"
#include "pal/wstr.h"

namespace commtest {
namespace {

class SocketRecorder : public CBSocketEvent {
 public:
  std::vector<std::string> events;
  bool Has(const std::string& e) const {
    for (const auto& x : events) {
      if (x == e) return true;
    }
    return false;
  }
  void OnConnect(int err, int id) override { events.push_back("connect:" + std::to_string(err) + ":" + std::to_string(id)); }
  void OnClose(int id) override { events.push_back("close:" + std::to_string(id)); }
  void OnClosed(int id) override { events.push_back("closed:" + std::to_string(id)); }
  void OnReceive(int err, int id) override { events.push_back("read:" + std::to_string(err) + ":" + std::to_string(id)); }
  void OnSend(int err, int id) override { events.push_back("write:" + std::to_string(err) + ":" + std::to_string(id)); }
};

TEST_F(ComLibraryTest, RawSocketRoadFetchesAPage) {
  PalTraceCapture trace;
  SocketRecorder sink;
  unsigned char buf[8192];
  // Without the socket protocol there is no socket.
  EXPECT_EQ(api.SOCKET_Create(instance, 0, 7), 0);
  EXPECT_EQ(api.SOCKET_Read(instance, buf, sizeof buf), 0);
  EXPECT_EQ(api.SOCKET_Write(instance, buf, 1), 0);

  EXPECT_EQ(api.SetCBSocketEvent(instance, &sink), 1);
  api.SetProtocolType(instance, 2);
  ASSERT_EQ(api.SOCKET_Create(instance, 0, 7), 1);
  int r = api.SOCKET_Connect(instance, "localhost", server.port());  // a name is looked up first
  ASSERT_TRUE(r == 0 || r == -2) << r;
  EXPECT_EQ(api.SOCKET_SelectSocket(instance, 1 | 8), 1);
  if (r == -2) {
    ASSERT_TRUE(PumpUntil([&] { return !sink.events.empty(); }));
    EXPECT_EQ(sink.events[0], "connect:0:7");
  }
  api.SOCKET_SelectSocket(instance, 4 | 8);
  ASSERT_TRUE(PumpUntil([&] { return sink.Has("write:0:7"); }));
  std::string request = "GET /info/DeliveryAction.do?aid=A_ME_001 HTTP/1.1\r\nHost: localhost\r\n\r\n";
  EXPECT_EQ(api.SOCKET_Write(instance, reinterpret_cast<unsigned char*>(request.data()),
                             unsigned(request.size())),
            int(request.size()));
  api.SOCKET_SelectSocket(instance, 2 | 8);
  std::string got;
  size_t seen = 0;
  ASSERT_TRUE(PumpUntil([&] {
    for (; seen < sink.events.size(); ++seen) {
      if (sink.events[seen] != "read:0:7") continue;
      int n;
      while ((n = api.SOCKET_Read(instance, buf, sizeof buf)) > 0) got.append(reinterpret_cast<char*>(buf), size_t(n));
      EXPECT_TRUE(n == -2 || n == 0) << n;  // would block, or the peer's close was reached
    }
    return sink.Has("close:7");
  }));
  EXPECT_EQ(got.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_NE(got.find("messagetype: MEDALS_INFO"), std::string::npos);
  EXPECT_EQ(server.requests().at(0).requestLine, "GET /info/DeliveryAction.do?aid=A_ME_001 HTTP/1.1");
  // Every export and every socket operation leaves its line in the debug trace.
  for (const char16_t* line :
       {u"[ZorvComInstance] SOCKET_Create() \r\n", u"[ZorvComInstance] SOCKET_Connect() \r\n",
        u"[ZorvComInstance] SOCKET_SelectSocket() \r\n", u"[ZorvComInstance] SOCKET_Write() \r\n",
        u"[ZorvComInstance] SOCKET_Read() \r\n", u"[ZorvSocketConnect] Connect() \r\n",
        u"[ZorvSocketConnect] SelectSocket() \r\n", u"[ZorvSocketConnect] Send() \r\n",
        u"[ZorvSocketConnect] Receive() \r\n"}) {
    EXPECT_TRUE(trace.contains(line)) << WStrToUtf8(line);
  }

  EXPECT_EQ(api.SOCKET_Close(instance), 1);
  EXPECT_EQ(sink.events.back(), "closed:7");
  // Closing again still tells the owner; releasing the instance closes once more.
  api.SOCKET_Close(instance);
  EXPECT_EQ(sink.events.back(), "closed:7");
  size_t before = sink.events.size();
  api.ReleaseInstance(instance);
  instance = nullptr;
  EXPECT_EQ(sink.events.size(), before + 1);
  EXPECT_EQ(sink.events.back(), "closed:7");
}

TEST_F(ComLibraryTest, RawSocketConnectNeedsANetworkAndAnAddress) {
  SocketRecorder sink;
  api.SetCBSocketEvent(instance, &sink);
  api.SetProtocolType(instance, 2);
  ASSERT_EQ(api.SOCKET_Create(instance, 0, 3), 1);
  // A digit-first host that is no dotted quad, and one that is too long for one.
  EXPECT_EQ(api.SOCKET_Connect(instance, "1.2.3", server.port()), -1);
  EXPECT_EQ(api.SOCKET_Connect(instance, std::string(40, '1').c_str(), server.port()), -1);
  // A connect that fails later is reported with the identifier given at creation.
  RefusingPort refusing;
  int r = api.SOCKET_Connect(instance, "127.0.0.1", refusing.port());
  if (r == -2) {
    api.SOCKET_SelectSocket(instance, 1 | 8);
    ASSERT_TRUE(PumpUntil([&] { return !sink.events.empty(); }));
    DrainLoop();
    EXPECT_EQ(sink.events, (std::vector<std::string>{"connect:-1:3"}));
  } else {
    EXPECT_EQ(r, -1);
  }
  sink.events.clear();

  SetStateValue(u"WiFi", 0);
  PalConnMgrBehaviour b;
  b.mapResult = E_FAIL;
  PalConnMgrSetBehaviour(b);
  EXPECT_EQ(api.SOCKET_Connect(instance, "127.0.0.1", server.port()), -1);
  DrainLoop();
  EXPECT_TRUE(sink.events.empty());
  api.ReleaseInstance(instance);  // the sink hears the close while it still exists
  instance = nullptr;
  EXPECT_EQ(sink.events, (std::vector<std::string>{"closed:3"}));
}

}  // namespace
}  // namespace commtest
