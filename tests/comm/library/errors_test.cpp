// Every way an exchange can fail, as the caller hears it.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "com_library_fixture.h"
#include "delivery/site.h"
#include "pal/trace.h"

namespace commtest {
namespace {

using Events = std::vector<std::string>;

TEST_F(ComLibraryTest, FailuresAreClosedThenTheirError) {
  struct Case {
    const char* fault;
    int code;
  } cases[] = {
      {"close-early", -3},     // closed by the peer before any answer
      {"close-mid-body", -3},  // closed by the peer inside the body
      {"long-length", -3},     // the body announced is longer than what comes
      {"garbage", -5},         // no status line: the header does not parse
      {"length:4294967295", -6},  // more than the library ever allocates
  };
  PalSetFreeStorageOverride(int64_t(1) << 40);
  for (const Case& c : cases) {
    recorder.Clear();
    api.HTTP_ReleaseData(instance);
    ASSERT_TRUE(server.SetNextFault(std::string(c.fault)));
    ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001")), 1) << c.fault;
    EXPECT_EQ(recorder.events, (Events{"closed", "error:" + std::to_string(c.code)})) << c.fault;
  }
  // The connection serves the next exchange normally.
  recorder.Clear();
  api.HTTP_ReleaseData(instance);
  ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001")), 1);
  EXPECT_EQ(recorder.Outline()[1].rfind("response:", 0), 0u);
}

TEST_F(ComLibraryTest, NoStorageForTheAnnouncedBodyIsMinusSeven) {
  PalSetFreeStorageOverride(16);
  ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001")), 1);
  EXPECT_EQ(recorder.events, (Events{"closed", "error:-7"}));
  EXPECT_EQ(Dump("zorv_recv_body.pdu"), "");

  // A store that fills up between two exchanges is seen, when the body is a fair share of what
  // was free before.
  delivery::Site site;
  std::string error;
  ASSERT_TRUE(site.Load(SourcePath("tests/comm/site"), &error));
  const std::string response = delivery::BuildDeliveryResponse(site.Find("aid=A_ME_001"), {});
  const int64_t body = int64_t(response.size() - (response.find("\r\n\r\n") + 4));
  PalSetFreeStorageOverride(4 * body);
  recorder.Clear();
  api.HTTP_ReleaseData(instance);
  ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001")), 1);
  EXPECT_EQ(recorder.Outline(), (Events{"closed", "response:" + std::to_string(body) + ":200"}));
  PalSetFreeStorageOverride(16);
  recorder.Clear();
  api.HTTP_ReleaseData(instance);
  ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001")), 1);
  EXPECT_EQ(recorder.events, (Events{"closed", "error:-7"}));
}

TEST_F(ComLibraryTest, ARefusedConnectIsMinusOne) {
  RefusingPort refusing;
  Describe(DeliveryUrl("aid=A_ME_001", refusing.port()));
  ASSERT_EQ(api.HTTP_Send(instance, nullptr, 0), 1);  // the connect was under way
  ASSERT_TRUE(PumpUntil([&] { return recorder.outcomes > 0; }));
  EXPECT_EQ(recorder.events, (Events{"closed", "error:-1"}));
  // A URL that does not parse starts nothing.
  for (const std::string& url : {std::string("ftp://127.0.0.1/x"),
                                DeliveryUrl("aid=A_ME_001\r\nX-Injected: 1")}) {
    recorder.Clear();
    Describe(url);
    EXPECT_EQ(api.HTTP_Send(instance, nullptr, 0), 0) << url;
    EXPECT_TRUE(recorder.events.empty()) << url;
  }
  DrainLoop();
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ComLibraryTest, ASendThatFailsIsMinusFour) {
  // A peer that takes the connection, reads nothing and resets it while the request body is
  // still being written.
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(listener, 1);
  socklen_t len = sizeof a;
  getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);

  std::vector<char> body(64 * 1024 * 1024, 'b');
  Describe(DeliveryUrl("aid=A_ME_001", ntohs(a.sin_port)));
  ASSERT_EQ(api.HTTP_Send(instance, body.data(), int(body.size())), 1);
  int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  // Let the library fill the connection until its sends would block: once the first bytes
  // arrive, it has written all it could in one go.
  ASSERT_TRUE(PumpUntil([&] {
    int waiting = 0;
    ioctl(peer, FIONREAD, &waiting);
    return waiting > 0;
  }));
  DrainLoop();
  EXPECT_TRUE(recorder.events.empty());
  linger reset{1, 0};
  setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(peer);
  close(listener);
  ASSERT_TRUE(PumpUntil([&] { return recorder.outcomes > 0; }));
  EXPECT_EQ(recorder.events, (Events{"closed", "error:-4"}));
}

TEST_F(ComLibraryTest, TimeOutAfterSixtySecondsIsTheOnlyEvent) {
  PalUseVirtualClock(1000);
  PalTraceCapture trace;
  server.SetNextFault(std::string("stall-header"));
  SendAndTakeInTheAnswer(DeliveryUrl("aid=A_ME_001"));
  PalAdvanceClock(59999);
  DrainLoop();
  EXPECT_TRUE(recorder.events.empty());
  PalAdvanceClock(1);
  DrainLoop();
  EXPECT_EQ(recorder.events, (Events{"error:-2"}));
  EXPECT_TRUE(trace.contains(u"[ZorvComInstance] CBHttpEvent_OnError() TIME OUT \r\n"));

  // The peer closing afterwards brings nothing: the exchange is over.
  PalUseRealClock();
  server.Stop();
  DrainLoop();
  EXPECT_EQ(recorder.events, (Events{"error:-2"}));

  // And the next exchange works.
  ASSERT_TRUE(server.Start(0));
  recorder.Clear();
  api.HTTP_ReleaseData(instance);
  ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001")), 1);
  EXPECT_EQ(recorder.Outline()[0], "closed");
  EXPECT_EQ(recorder.Outline()[1].rfind("response:", 0), 0u);
}

TEST_F(ComLibraryTest, AServerThatDripsItsAnswerEndsInTheOverallLimit) {
  // One byte every 59 s keeps restarting the 60 s time-out; the exchange still ends, as a
  // time-out, once ten minutes have passed.
  PalUseVirtualClock(0);
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(listener, 1);
  socklen_t len = sizeof a;
  getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  Describe(DeliveryUrl("aid=A_ME_001", ntohs(a.sin_port)));
  ASSERT_EQ(api.HTTP_Send(instance, nullptr, 0), 1);
  int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  DrainLoop();  // connected: the request goes out
  const std::string header = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
  ASSERT_EQ(send(peer, header.data(), header.size(), MSG_NOSIGNAL), ssize_t(header.size()));
  DrainLoop();
  int bytes = 0;
  while (recorder.outcomes == 0 && PalNowMs() < 700000) {
    PalAdvanceClock(59000);
    DrainLoop();
    if (recorder.outcomes) break;
    ASSERT_EQ(send(peer, "x", 1, MSG_NOSIGNAL), 1);
    ++bytes;
    DrainLoop();
  }
  EXPECT_EQ(recorder.Outline(), (Events{"error:-2"}));
  EXPECT_EQ(recorder.ProgressCount(), bytes);  // every byte was taken in
  EXPECT_EQ(bytes, 10);
  EXPECT_GE(PalNowMs(), 600000u);
  EXPECT_LT(PalNowMs(), 600000u + 59000u);
  close(peer);
  close(listener);
}

TEST_F(ComLibraryTest, AHeaderThatNeverFitsEndsInTheTimeOut) {
  PalUseVirtualClock(0);
  server.SetNextFault(std::string("huge-header"));
  SendAndTakeInTheAnswer(DeliveryUrl("aid=A_ME_001"));
  EXPECT_TRUE(recorder.events.empty());
  PalAdvanceClock(60000);
  DrainLoop();
  EXPECT_EQ(recorder.events, (Events{"error:-2"}));
}

TEST_F(ComLibraryTest, ASecondSendEndsTheFirstExchangeSilently) {
  // The first exchange stalls; a new one replaces it and only its outcome is reported.
  server.SetNextFault(std::string("stall-header"));
  Describe(DeliveryUrl("aid=A_ME_001"));
  ASSERT_EQ(api.HTTP_Send(instance, nullptr, 0), 1);
  ASSERT_TRUE(PumpUntil([&] { return server.requests().size() == 1; }));
  DrainLoop();
  api.HTTP_ReleaseData(instance);
  Describe(DeliveryUrl("aid=A_NE_002&cateid=03"));
  ASSERT_EQ(api.HTTP_Send(instance, nullptr, 0), 1);
  ASSERT_TRUE(PumpUntil([&] { return recorder.outcomes > 0; }));
  // Both connections are over on the server's side; whatever they brought has arrived.
  ASSERT_TRUE(server.WaitForFinishedConnections(2, 10000));
  DrainLoop();
  EXPECT_EQ(recorder.outcomes, 1);
  EXPECT_EQ(recorder.Outline().back().substr(recorder.Outline().back().rfind(':')), ":201");
}

TEST_F(ComLibraryTest, ReleasingTheInstanceMidExchangeRaisesNothingLater) {
  // The server sends half a header and holds the connection until the client goes.
  server.SetNextFault(std::string("stall-header"));
  Describe(DeliveryUrl("aid=A_ME_001"));
  ASSERT_EQ(api.HTTP_Send(instance, nullptr, 0), 1);
  ASSERT_TRUE(PumpUntil([&] { return server.requests().size() == 1; }));
  DrainLoop();
  EXPECT_EQ(api.ReleaseInstance(instance), 1);
  instance = nullptr;
  ASSERT_TRUE(server.WaitForFinishedConnections(1, 10000));
  DrainLoop();
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(ComLibraryTest, NoNetworkIsMinusOneAloneAndNothingIsSent) {
  SetStateValue(u"WiFi", 0);  // cellular
  PalConnMgrBehaviour b;
  b.mapResult = E_FAIL;
  PalConnMgrSetBehaviour(b);
  Describe(DeliveryUrl("aid=A_ME_001"));
  EXPECT_EQ(api.HTTP_Send(instance, nullptr, 0), 0);
  EXPECT_EQ(recorder.events, (Events{"error:-1"}));
  DrainLoop();
  EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(ComLibraryTest, AProxyCarriesTheRequestUntilItIsCleared) {
  RefusingPort origin;
  Describe(DeliveryUrl("aid=A_ME_001", origin.port()));
  ASSERT_EQ(api.HTTP_SetProxy(instance, "127.0.0.1", server.port()), 1);
  ASSERT_EQ(api.HTTP_Send(instance, nullptr, 0), 1);
  ASSERT_TRUE(PumpUntil([&] { return recorder.outcomes > 0; }));
  EXPECT_EQ(recorder.Outline()[1].rfind("response:", 0), 0u);
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].requestLine, "GET /info/DeliveryAction.do?aid=A_ME_001 HTTP/1.1");
  EXPECT_EQ(reqs[0].fields[0].second, "127.0.0.1:" + std::to_string(server.port()));

  api.HTTP_ReleaseData(instance);
  recorder.Clear();
  EXPECT_EQ(api.HTTP_SetProxy(instance, "", 0), 1);
  Describe(DeliveryUrl("aid=A_ME_001", origin.port()));
  ASSERT_EQ(api.HTTP_Send(instance, nullptr, 0), 1);
  ASSERT_TRUE(PumpUntil([&] { return recorder.outcomes > 0; }));
  EXPECT_EQ(recorder.events, (Events{"closed", "error:-1"}));
}

TEST_F(ComLibraryTest, ManyExchangesOfEveryOutcomeLeaveNoDescriptorBehind) {
  // One exchange first: the loop makes its own descriptors when it is first used.
  ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001")), 1);
  ASSERT_TRUE(server.WaitForFinishedConnections(1, 10000));
  const size_t before = OpenDescriptorCount();
  size_t exchanges = 1;
  const char* faults[] = {"none", "close-early", "garbage", "stall-header"};
  for (int round = 0; round < 5; ++round) {
    for (const char* fault : faults) {
      const bool timesOut = std::string(fault) == "stall-header";
      if (timesOut) PalUseVirtualClock(0);
      recorder.Clear();
      api.HTTP_ReleaseData(instance);
      server.SetNextFault(std::string(fault));
      if (timesOut) {
        SendAndTakeInTheAnswer(DeliveryUrl("aid=A_ME_001"));
        PalAdvanceClock(60000);
        DrainLoop();
      } else {
        ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001")), 1) << fault;
      }
      EXPECT_EQ(recorder.outcomes, 1) << fault;
      if (timesOut) PalUseRealClock();
      ++exchanges;
    }
  }
  ASSERT_TRUE(server.WaitForFinishedConnections(exchanges, 10000));
  DrainLoop();
  EXPECT_EQ(OpenDescriptorCount(), before);
}

}  // namespace
}  // namespace commtest
