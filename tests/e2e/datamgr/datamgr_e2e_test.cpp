// The data road end to end: a message-only owner window on the real loop, the real communication
// library loaded from a temporary device image, and the test delivery server on loopback serving
// the fixture site.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CZorvTesra_DataManager.h"
#include "PageRecords.h"
#include "delivery/server.h"
#include "device_image.h"
#include "owner_window.h"
#include "pal/asyncsocket.h"
#include "pal/clock.h"
#include "pal/files.h"
#include "pal/format.h"
#include "test_env.h"

namespace {

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class DataRoad : public ::testing::Test {
 protected:
  DataRoad() : device(true) {}

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.LoadSite(SourcePath("tests/fixtures/site"), &error)) << error;
    ASSERT_TRUE(server.Start(0));
    address = FormatWStr(u"http://127.0.0.1:%d/info/DeliveryAction.do", int(server.port()));
    dm = std::make_unique<CZorvTesra_DataManager>(owner.hwnd(), address.c_str());
    ASSERT_TRUE(dm->IsLibraryBound());
  }
  void TearDown() override {
    dm.reset();
    PalSetFreeStorageOverride(-1);
    PalSocketSimulateSendFailures(0);
  }

  // Requests `query` (with a server fault for this one request) and returns the messages the
  // owner received until the outcome.
  std::string Request(const std::u16string& query, const char* fault = nullptr) {
    if (fault) {
      EXPECT_TRUE(server.SetNextFault(fault)) << fault;
    }
    owner.events.clear();
    dm->RequestToServer(query.c_str());
    owner.WaitForOutcome();
    return Describe(owner.events);
  }

  // The header fields of the last request the server saw, "name=value" in order.
  std::string LastRequestFields() {
    auto requests = server.requests();
    if (requests.empty()) return "(none)";
    std::string out;
    for (const auto& [name, value] : requests.back().fields) out += (out.empty() ? "" : " ") + name + "=" + value;
    return out;
  }
  std::string LastRequestTarget() {
    auto requests = server.requests();
    return requests.empty() ? "(none)" : requests.back().method + " " + requests.back().target;
  }
  std::string ExpectedFields(const std::string& model = "ZT-H480") {
    return "Host=127.0.0.1:" + std::to_string(server.port()) +
           " Min=5950 model=" + model + " lang=eng tpaid=1 Connection=Close Content-Length=0";
  }

  TestDevice device;
  delivery::Server server;
  OwnerWindow owner;
  std::u16string address;
  std::unique_ptr<CZorvTesra_DataManager> dm;
};

struct QueryCase {
  std::u16string query;
  std::string outcome;  // after NETBEGIN NETEND
  std::function<void()> check = nullptr;
  const char* fault = nullptr;
};

std::string Stored(const char* aid) { return std::string("DATAREADY(") + aid + ")"; }
std::string Message(int code) { return "SHOWMESSAGE(" + std::to_string(code) + ")"; }
std::string Message(int code, const char* text) {
  return "SHOWMESSAGE(" + std::to_string(code) + ",\"" + text + "\")";
}
std::u16string Case(const char* name) {
  return u"aid=A_ME_001&case=" + std::u16string(name, name + std::strlen(name));
}

TEST_F(DataRoad, QueriesAndTheirOutcomes) {
  std::vector<QueryCase> cases = {
      {u"aid=A_ME_001", Stored("A_ME_001"),
       [this] {
         EXPECT_EQ(dm->GetMsgTypeIndex(), PAGE_MEDALS_INFO);
         EXPECT_EQ(std::u16string(MedalsInfoData.subTitle), u"Medal table");
         EXPECT_GT(MedalsInfoData.rows.GetCount(), 0);
       }},
      // No usable "messagetype": the type of the answer before (MEDALS_INFO) is kept.
      {Case("no-messagetype"), Stored("A_ME_001"), [this] { EXPECT_EQ(dm->GetMsgTypeIndex(), PAGE_MEDALS_INFO); }},
      {Case("messagetype-16"), Stored("A_ME_001"), [this] { EXPECT_EQ(dm->GetMsgTypeIndex(), PAGE_MEDALS_INFO); }},
      {Case("http-201"), Stored("A_ME_001")},
      {Case("result-2001"), Stored("A_ME_001")},
      {Case("many-fields"), Stored("A_ME_001")},
      {Case("http-204"), Message(1)},
      {Case("http-304"), Message(1)},
      {Case("http-418"), Message(1)},
      {Case("http-504"), Message(1)},
      {Case("result-5000"), Message(1, "Unexpected failure in the results service.")},
      {Case("result-missing"), Message(1, "No result code in this answer.")},
      {Case("close-early"), Message(4)},
      {Case("close-mid-body"), Message(4)},
      {Case("length-too-long"), Message(4)},
      {Case("garbage-status-line"), Message(6)},
      {Case("no-length"), Message(28)},
      {Case("length-zero"), Message(28)},
      {Case("boundary-without-crlf"), Message(28)},
      {Case("body-cut-short"), Message(28)},
      {Case("xml-not-well-formed"), Message(28)},
      {Case("xml-empty-root"), Message(28)},
      {Case("no-document"), Message(28)},
      {Case("result-4000"), Message(29, "The service is being updated. Please try again in a few minutes.")},
      {Case("result-4001"), Message(30, "This page is not available in your region.")},
      {Case("result-4002"), Message(31, "Your request could not be understood.")},
      {Case("result-4003"), Message(32, "The results service is busy. Please try again later.")},
      {Case("nodata-none"), Message(33)},
      {Case("no-meta"), Message(33)},
      {Case("type-unknown"), Message(37)},
      {Case("type-lower-case"), Message(37)},
      {Case("set-fails"), Message(37)},
      {u"aid=A_TO_002&case=nodata-time", Message(38, "There are no competitions at this time.")},
      // A notice other than "time": stored with what is there.
      {u"aid=A_TO_002&sport=BT&time=18", Stored("A_TO_002"),
       [] { EXPECT_EQ(std::u16string(UnitListData.unitNotice.name), u"todayunit"); }},
      {u"aid=A_NE_011&newsid=1", Stored("A_NE_011"),
       [this] {
         EXPECT_EQ(dm->GetMsgTypeIndex(), PAGE_NEWS_DETAIL);
         EXPECT_EQ(dm->GetTemporaryFiles().size(), 3u);
         EXPECT_EQ(device.PictureFileCount(), 3);
       }},
  };
  // The statuses of the status table give 11 to 27 in table order.
  const char* const statuses[] = {"300", "301", "302", "400", "401", "402", "403", "404", "405",
                                  "406", "407", "408", "414", "500", "501", "502", "503"};
  for (int i = 0; i < 17; ++i)
    cases.push_back({Case((std::string("http-") + statuses[i]).c_str()), Message(11 + i)});

  for (const QueryCase& c : cases) {
    SCOPED_TRACE(Narrow(c.query));
    EXPECT_EQ(Request(c.query, c.fault), "NETBEGIN NETEND " + c.outcome);
    EXPECT_EQ(owner.busy, 0);
    EXPECT_FALSE(dm->IsExchangeOpen());
    EXPECT_EQ(LastRequestTarget(), "GET /info/DeliveryAction.do?" + Narrow(c.query));
    EXPECT_EQ(LastRequestFields(), ExpectedFields());
    if (c.check) c.check();
  }
}

TEST_F(DataRoad, LocalPagesNeverReachTheNetwork) {
  for (const char16_t* query : {u"aid=A_IN_001", u"aid=A_AB_001", u"aid=A_AB_006", u"aid=A_AB_013",
                                u"aid=A_ME_010", u"aid=A_SC_007&cateid=02"}) {
    std::u16string q = query;
    EXPECT_EQ(Request(q), Stored(Narrow(q.substr(4, 8)).c_str()));
  }
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(owner.busy, 0);
}

TEST_F(DataRoad, MessageCodesFromThePlatformAndTheCallBack) {
  // 8: the body is larger than the free storage.
  PalSetFreeStorageOverride(100);
  EXPECT_EQ(Request(u"aid=A_ME_001"), "NETBEGIN NETEND " + Message(8));
  // 7: a body the library will not allocate.
  PalSetFreeStorageOverride(int64_t(1) << 40);
  EXPECT_EQ(Request(u"aid=A_ME_001", "length:1000000000"), "NETBEGIN NETEND " + Message(7));
  PalSetFreeStorageOverride(-1);
  // 5: the request cannot be written.
  PalSocketSimulateSendFailures(1);
  EXPECT_EQ(Request(u"aid=A_ME_001"), "NETBEGIN NETEND " + Message(5));
  PalSocketSimulateSendFailures(0);
  // 9 and 10: the library's filter never lets them through; the call-back still maps them.
  owner.events.clear();
  dm->OnError(-9);
  dm->OnError(-10);
  dm->OnError(-8);
  dm->OnError(0);
  owner.Pump();
  EXPECT_EQ(Describe(owner.events), Message(9) + " " + Message(10) + " " + Message(1) + " " + Message(1));
  // 2: nothing listens any more.
  server.Stop();
  EXPECT_EQ(Request(u"aid=A_ME_001"), "NETBEGIN NETEND " + Message(2));
  EXPECT_EQ(owner.busy, 0);
}

TEST_F(DataRoad, ASecondRequestWhileOneIsInFlightIsRefused) {
  // The first answer is held back; a second request of either kind must not take its place.
  server.SetNextFault("delay:300");
  owner.events.clear();
  EXPECT_TRUE(dm->RequestToServer(u"aid=A_ME_001"));
  EXPECT_FALSE(dm->RequestToServer(u"aid=A_ME_004"));
  EXPECT_FALSE(dm->RequestToServer(u"aid=A_IN_001"));
  EXPECT_EQ(std::u16string(dm->GetCurrentAid()), u"A_ME_001");
  owner.WaitForOutcome();
  EXPECT_EQ(Describe(owner.events), "NETBEGIN NETEND " + Stored("A_ME_001"));
  EXPECT_EQ(dm->GetMsgTypeIndex(), PAGE_MEDALS_INFO);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(LastRequestFields(), ExpectedFields());
  // Afterwards requests go through again, each with its six fields only.
  EXPECT_EQ(Request(u"aid=A_IN_001"), Stored("A_IN_001"));
  EXPECT_EQ(Request(u"aid=A_ME_004"), "NETBEGIN NETEND " + Stored("A_ME_004"));
  EXPECT_EQ(LastRequestFields(), ExpectedFields());
}

TEST_F(DataRoad, DataReadyNamesThePageStoredNotTheOneAskedForLater) {
  owner.events.clear();
  dm->RequestToServer(u"aid=A_AB_001");  // local: stored at once, message still queued
  server.SetNextFault("delay:200");
  dm->RequestToServer(u"aid=A_ME_001");  // network: in flight when the first message is handled
  owner.WaitForOutcome(1);
  // NETBEGIN is sent at once; the first page's message was posted before it.
  EXPECT_EQ(Describe(owner.events), "NETBEGIN " + Stored("A_AB_001") + " NETEND " + Stored("A_ME_001"));
}

TEST_F(DataRoad, RequestsThatCannotBeSentEndTheBusyState) {
  // A query that does not fit the request is not cut and sent as another page, and one with a
  // line break (a page parameter can decode to one) would add request lines: neither is sent,
  // and the busy state is never entered.
  const std::u16string unsendable[] = {
      u"aid=A_ME_001&x=" + std::u16string(300, u'a'),  // longer than a query
      u"aid=A_ME_001&x=" + std::u16string(230, u'a'),  // a query, but the URL does not fit
      u"aid=A_ME_001\r\nX-Injected: 1",
      u"aid=A_ME_001&x=a\tb",
  };
  for (const std::u16string& query : unsendable) {
    SCOPED_TRACE(Narrow(query.substr(0, 40)));
    EXPECT_EQ(Request(query), Message(1));
  }
  EXPECT_TRUE(server.requests().empty());
  // A delivery address the library cannot open: the busy state still ends with one message.
  OwnerWindow other;
  CZorvTesra_DataManager broken(other.hwnd(), u"ftp://127.0.0.1:1/info/DeliveryAction.do");
  EXPECT_FALSE(broken.RequestToServer(u"aid=A_ME_001"));
  other.WaitForOutcome();
  EXPECT_EQ(other.busy, 0);
  ASSERT_EQ(other.events.size(), 3u) << Describe(other.events);
  EXPECT_EQ(other.events[0].message, UINT(WM_ZT_NETBEGIN));
  EXPECT_EQ(other.events[1].message, UINT(WM_ZT_NETEND));
  EXPECT_EQ(other.events[2].message, UINT(WM_ZT_SHOWMESSAGE));
  EXPECT_FALSE(broken.IsExchangeOpen());
}

// The history through the real road, as the main window drives it.
TEST_F(DataRoad, HistoryScenarios) {
  struct Step {
    enum { kGo, kBack, kReload, kParent } action;
    std::u16string query;  // kGo
    const char* fault;
    std::string outcome;
    std::vector<std::u16string> history;
    int position;
    std::u16string current;
  };
  const std::u16string A = u"aid=A_ME_001", B = u"aid=A_ME_002&noc=NOR", C = u"aid=A_ME_003&ev=1",
                       D = u"aid=A_SC_001", S = u"aid=A_SE_001";
  const std::string net = "NETBEGIN NETEND ";
  const std::vector<Step> steps = {
      {Step::kGo, A, nullptr, net + Stored("A_ME_001"), {}, 0, A},
      {Step::kGo, B, nullptr, net + Stored("A_ME_002"), {A}, 1, B},
      {Step::kGo, C, nullptr, net + Stored("A_ME_003"), {A, B}, 2, C},
      {Step::kBack, u"", nullptr, net + Stored("A_ME_002"), {A, B}, 1, B},
      {Step::kGo, D, nullptr, net + Stored("A_SC_001"), {A, B}, 2, D},
      {Step::kReload, u"", nullptr, net + Stored("A_SC_001"), {A, B}, 2, D},
      {Step::kGo, u"aid=A_SE_002", nullptr, net + Stored("A_SE_002"), {A, B}, 2, D},  // UPDATE
      // A back whose answer fails leaves the position lowered and the next page unadded.
      {Step::kBack, u"", "status:500", net + Message(24), {A, B}, 1, D},
      {Step::kGo, S, nullptr, net + Stored("A_SE_001"), {A, B}, 1, S},
      // The settings page's parent is the top page, whatever its answer names.
      {Step::kParent, u"", nullptr, Stored("A_IN_001"), {A, S}, 2, u"aid=A_IN_001"},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    std::u16string query = s.query;
    if (s.action == Step::kBack) {
      int p = dm->GetHistoryPos() - 1;
      ASSERT_GE(p, 0);
      query = dm->GetHistoryItem(p)->query;
      dm->SetHistoryPos(p);
      dm->SetNoHistory();
    } else if (s.action == Step::kReload) {
      query = dm->GetCurrentQuery();
    } else if (s.action == Step::kParent) {
      EXPECT_EQ(std::u16string(dm->GetParentQuery()), u"aid=A_IN_001");
      query = dm->GetParentQuery();
    }
    EXPECT_EQ(Request(query, s.fault), s.outcome);
    std::vector<std::u16string> history;
    for (int i = 0; i < dm->GetHistoryCount(); ++i) history.push_back(dm->GetHistoryItem(i)->query);
    EXPECT_EQ(history, s.history);
    EXPECT_EQ(dm->GetHistoryPos(), s.position);
    EXPECT_EQ(std::u16string(dm->GetCurrentQuery()), s.current);
  }
  // Twenty-one pages and more: the history keeps the newest twenty.
  const char16_t* const sports[] = {u"AS", u"BS", u"BT", u"CC", u"CU", u"FR", u"FS", u"IH",
                                    u"LG", u"NC", u"SB", u"SJ", u"SN", u"SS", u"ST"};
  for (const char16_t* sport : sports) Request(u"aid=A_AB_014&sport=" + std::u16string(sport));
  for (int venue = 1; venue <= 8; ++venue) Request(u"aid=A_AB_016&venue=" + std::u16string(1, u'0' + venue));
  EXPECT_EQ(dm->GetHistoryCount(), 20);
  EXPECT_EQ(dm->GetHistoryPos(), 20);
  EXPECT_EQ(std::u16string(dm->GetHistoryItem(19)->query), u"aid=A_AB_016&venue=7");
}

class DataRoadWithoutModel : public DataRoad {
 protected:
  DataRoadWithoutModel() {
    // The device's registry without the key "Ident".
    std::ifstream in(device.host("Registry/seed.reg"));
    std::string line, kept;
    bool skipping = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '[') skipping = line.find("\\Ident]") != std::string::npos;
      if (!skipping) kept += line + "\n";
    }
    device.put("Registry/seed.reg", kept);
    PalRegistryReload();
  }
};

TEST_F(DataRoadWithoutModel, TheModelFieldIsSentEmpty) {
  EXPECT_EQ(Request(u"aid=A_ME_001"), "NETBEGIN NETEND " + Stored("A_ME_001"));
  EXPECT_EQ(LastRequestFields(), ExpectedFields(""));
}

// A server that never finishes its header: the library's time-out ends the exchange. The loop
// runs on a virtual clock so the minute costs no wall time.
class DataRoadTimeOut : public DataRoad {
 protected:
  void SetUp() override {
    PalUseVirtualClock(1000);
    // Time jumps to the library's time-out only once the server has sent all it will send.
    PalSetVirtualIdleCheck([](void* s) { return static_cast<delivery::Server*>(s)->Quiet(); }, &server);
    DataRoad::SetUp();
  }
  void TearDown() override {
    PalSetVirtualIdleCheck(nullptr, nullptr);
    DataRoad::TearDown();
    PalUseRealClock();
  }
};

TEST_F(DataRoadTimeOut, AStalledAnswerEndsWithNoResponse) {
  EXPECT_EQ(Request(Case("stall-header")), "NETBEGIN NETEND " + Message(3));
  EXPECT_EQ(Request(Case("huge-header")), "NETBEGIN NETEND " + Message(3));
  EXPECT_EQ(owner.busy, 0);
  // The next request is answered normally.
  EXPECT_EQ(Request(u"aid=A_ME_001"), "NETBEGIN NETEND " + Stored("A_ME_001"));
}

// Many requests of every kind: attachment files do not pile up, and nothing leaks (the sanitizer
// build checks the memory) or stays open.
TEST_F(DataRoad, SoakOfMixedPagesAndFailures) {
  const std::vector<std::pair<std::u16string, const char*>> mix = {
      {u"aid=A_NE_011&newsid=1", nullptr},      {u"aid=A_NE_011&newsid=3", nullptr},
      {u"aid=A_NE_010&cateid=05", nullptr},     {Case("result-4000"), nullptr},
      {u"aid=A_ME_003&ev=1", nullptr},          {u"aid=A_NE_011&newsid=3", "close-mid-body"},
      {u"aid=A_AB_001", nullptr},               {u"aid=A_NE_011&newsid=1", "status:500"},
      {u"aid=A_NE_011&newsid=1", nullptr},      {u"aid=A_NE_011&newsid=1", nullptr},
      {Case("set-fails"), nullptr},             {u"aid=A_AB_005&noc=NOR", nullptr},
      {Case("no-document"), nullptr},           {u"aid=A_NE_011&newsid=3", "length:2000"},
      {u"aid=A_AB_009&id=1000", nullptr},       {Case("xml-not-well-formed"), nullptr},
  };
  // Warm up once so that what the first exchange sets up for good is not counted.
  Request(u"aid=A_ME_001");
  // The server runs in this process: count only once it has closed its side of each exchange.
  auto serverSettled = [this] {
    return server.WaitForFinishedConnections(server.requests().size(), 10000);
  };
  ASSERT_TRUE(serverSettled());
  const size_t descriptors = OpenDescriptorCount();
  const int rounds = 1000;
  int stored = 0;
  for (int i = 0; i < rounds; ++i) {
    const auto& [query, fault] = mix[i % mix.size()];
    std::string outcome = Request(query, fault);
    ASSERT_EQ(owner.outcomes(), 1u) << Narrow(query) << ": " << outcome;
    stored += owner.events.back().message == WM_ZT_DATAREADY;
    ASSERT_EQ(owner.busy, 0);
    // Only the files of the page on display are in the picture folder.
    ASSERT_EQ(device.PictureFileCount(), int(dm->GetTemporaryFiles().size())) << i << " " << Narrow(query);
  }
  EXPECT_GT(stored, rounds / 3);
  ASSERT_TRUE(serverSettled());
  EXPECT_LE(OpenDescriptorCount(), descriptors);
  dm.reset();
  EXPECT_EQ(device.PictureFileCount(), 0);
}

}  // namespace
