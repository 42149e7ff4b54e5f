// HTTP exchanges through the library's exports, against the test delivery server.
#include <cstring>

#include "com_library_fixture.h"
#include "delivery/site.h"
#include "pal/trace.h"

namespace commtest {
namespace {

using Events = std::vector<std::string>;

// Each export is looked up by name in the loaded module. Then every one is called with a null
// instance: it returns its refusal value (0, -1 for the three socket calls that connect or move
// data, or a null body) and writes nothing into the caller's buffer.
TEST_F(ComLibraryTest, AllExportsAreFoundByNameAndANullInstanceIsRefused) {
  const char* names[] = {"CreateInstance",       "ReleaseInstance",      "SetProtocolType",
                         "SetCBHttpEvent",       "SetCBSocketEvent",     "HTTP_SetUrl",
                         "HTTP_SetMethod",       "HTTP_SetProxy",        "HTTP_SetSendHdrField",
                         "HTTP_Send",            "HTTP_GetRecvHdrField", "HTTP_GetSendDumpHeader",
                         "HTTP_GetRecvDumpHeader", "HTTP_GetRecvBody",   "HTTP_ReleaseData",
                         "HTTP_Close",           "SOCKET_Create",        "SOCKET_Connect",
                         "SOCKET_Read",          "SOCKET_Write",         "SOCKET_SelectSocket",
                         "SOCKET_Close"};
  for (const char* n : names) EXPECT_NE(GetProcAddress(module, n), nullptr) << n;
  // Nothing else of the library is visible.
  EXPECT_EQ(GetProcAddress(module, "_ZN15ZorvComInstanceC1Ev"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "theApp"), nullptr);

  // buf starts with a known text, so any write by a refused call shows up in the final string
  // check. len starts at 5, so HTTP_GetRecvBody visibly resets it to 0.
  char buf[16] = "untouched";
  int len = 5;
  unsigned char bytes[4] = {};
  EXPECT_EQ(api.ReleaseInstance(nullptr), 0);
  EXPECT_EQ(api.SetProtocolType(nullptr, 1), 0);
  EXPECT_EQ(api.SetCBHttpEvent(nullptr, &recorder), 0);
  EXPECT_EQ(api.SetCBSocketEvent(nullptr, nullptr), 0);
  EXPECT_EQ(api.HTTP_SetUrl(nullptr, "http://h/"), 0);
  EXPECT_EQ(api.HTTP_SetMethod(nullptr, "GET"), 0);
  EXPECT_EQ(api.HTTP_SetProxy(nullptr, "p", 1), 0);
  EXPECT_EQ(api.HTTP_SetSendHdrField(nullptr, "a", "b"), 0);
  EXPECT_EQ(api.HTTP_Send(nullptr, nullptr, 0), 0);
  EXPECT_EQ(api.HTTP_GetRecvHdrField(nullptr, "a", buf, sizeof buf), 0);
  EXPECT_EQ(api.HTTP_GetSendDumpHeader(nullptr, buf, sizeof buf), 0);
  EXPECT_EQ(api.HTTP_GetRecvDumpHeader(nullptr, buf, sizeof buf), 0);
  EXPECT_EQ(api.HTTP_GetRecvBody(nullptr, &len), nullptr);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(api.HTTP_ReleaseData(nullptr), 0);
  EXPECT_EQ(api.HTTP_Close(nullptr), 0);
  EXPECT_EQ(api.SOCKET_Create(nullptr, 0, 1), 0);
  // Unlike the other exports, SOCKET_Connect, SOCKET_Read and SOCKET_Write report a null instance
  // as -1 rather than 0.
  EXPECT_EQ(api.SOCKET_Connect(nullptr, "127.0.0.1", 1), -1);
  EXPECT_EQ(api.SOCKET_Read(nullptr, bytes, 4), -1);
  EXPECT_EQ(api.SOCKET_Write(nullptr, bytes, 4), -1);
  EXPECT_EQ(api.SOCKET_SelectSocket(nullptr, 0), 0);
  EXPECT_EQ(api.SOCKET_Close(nullptr), 0);
  EXPECT_STREQ(buf, "untouched");
}

// Until SetProtocolType is given 1, the HTTP_ exports all return 0 or a null body. They leave buf
// untouched, raise no event and send nothing to the server.
TEST_F(ComLibraryTest, HttpExportsNeedTheHttpProtocolType) {
  char buf[16] = "untouched";
  int len = 5;
  EXPECT_EQ(api.HTTP_SetUrl(instance, DeliveryUrl("aid=A_ME_001").c_str()), 0);
  EXPECT_EQ(api.HTTP_SetMethod(instance, "GET"), 0);
  EXPECT_EQ(api.HTTP_SetProxy(instance, "proxy", 8080), 0);
  EXPECT_EQ(api.HTTP_SetSendHdrField(instance, "Min", "5950"), 0);
  EXPECT_EQ(api.HTTP_Send(instance, nullptr, 0), 0);
  EXPECT_EQ(api.HTTP_GetRecvHdrField(instance, "messagetype", buf, sizeof buf), 0);
  EXPECT_EQ(api.HTTP_GetSendDumpHeader(instance, buf, sizeof buf), 0);
  EXPECT_EQ(api.HTTP_GetRecvBody(instance, &len), nullptr);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(api.HTTP_Close(instance), 0);
  EXPECT_STREQ(buf, "untouched");
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(server.requests().size(), 0u);
  // The connection is made by the protocol type, whose result is 0 all the same.
  EXPECT_EQ(api.SetProtocolType(instance, 1), 0);
  // With the type set, the same setter now succeeds, while a null URL is still refused.
  EXPECT_EQ(api.HTTP_SetMethod(instance, "GET"), 1);
  EXPECT_EQ(api.HTTP_SetUrl(instance, nullptr), 0);
}

// The request the server received is compared byte for byte with the expected header. That header
// holds the request line, Host with the server's port, the fields already set on the instance,
// Connection: Close, and Content-Length: 0 for the empty body.
TEST_F(ComLibraryTest, RequestGoesOutAsBuiltAndLeavesItsDumps) {
  ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001")), 1);
  const std::string port = std::to_string(server.port());
  const std::string request =
      "GET /info/DeliveryAction.do?aid=A_ME_001 HTTP/1.1\r\n"
      "Host: 127.0.0.1:" + port + "\r\n"
      "Min: 5950\r\nmodel: ZT-100\r\nlang: eng\r\ntpaid: 1\r\nConnection: Close\r\n"
      "Content-Length: 0\r\n\r\n";
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].rawHeader, request);

  char dump[1024];
  // When the buffer holds the header and its terminating NUL, the result is the header's length
  // without the NUL.
  EXPECT_EQ(api.HTTP_GetSendDumpHeader(instance, dump, sizeof dump), int(request.size()));
  EXPECT_EQ(std::string(dump), request);
  EXPECT_EQ(api.HTTP_GetSendDumpHeader(instance, dump, int(request.size())), 0);  // no room for NUL

  // The four dump files belong to this exchange.
  delivery::Site site;
  std::string error;
  ASSERT_TRUE(site.Load(SourcePath("tests/comm/site"), &error));
  const std::string response = delivery::BuildDeliveryResponse(site.Find("aid=A_ME_001"), {});
  // The expected answer is rebuilt from the same site files the server serves. The +4 steps past
  // the blank line, so substr(0, headerEnd) is the header including "\r\n\r\n" and the rest is the
  // body.
  const size_t headerEnd = response.find("\r\n\r\n") + 4;
  EXPECT_EQ(Dump("zorv_send_header.pdu"), request);
  EXPECT_EQ(Dump("zorv_send_body.pdu"), "");
  EXPECT_EQ(Dump("zorv_recv_header.pdu"), response.substr(0, headerEnd));
  EXPECT_EQ(Dump("zorv_recv_body.pdu"), response.substr(headerEnd));
  EXPECT_EQ(recorder.body, response.substr(headerEnd));
  // The returned length bounds the text compared.
  int recvHeaderLength = api.HTTP_GetRecvDumpHeader(instance, dump, sizeof dump);
  EXPECT_EQ(std::string(dump, size_t(recvHeaderLength)), response.substr(0, headerEnd));

  // The next exchange rewrites them, shorter texts included.
  api.HTTP_ReleaseData(instance);
  recorder.Clear();
  server.SetNextFault(std::string("no-length"));
  // Its result is not checked; only the rewritten dumps matter here.
  Exchange(DeliveryUrl("aid=A_NE_002&cateid=03"));
  EXPECT_NE(Dump("zorv_send_header.pdu").find("aid=A_NE_002&cateid=03"), std::string::npos);
  const std::string secondHeader = Dump("zorv_recv_header.pdu");
  // The received header dump starts with the second answer's status and still ends on the blank
  // line, so no tail of the earlier dump text is left in the file.
  EXPECT_EQ(secondHeader.rfind("HTTP/1.1 201 ", 0), 0u);
  EXPECT_EQ(secondHeader.substr(secondHeader.size() - 4), "\r\n\r\n");
}

TEST_F(ComLibraryTest, AQueryWithABlankGoesOutPercentEncoded) {
  // A page parameter decoded from "%20" holds a blank; sent as it stands it would split the
  // request line and the server would answer 400.
  ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001&uparam=two words")), 1);
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  // Only the blank is encoded: '=' and '&' pass as they stand.
  EXPECT_EQ(reqs[0].requestLine, "GET /info/DeliveryAction.do?aid=A_ME_001&uparam=two%20words HTTP/1.1");
}

// A hard link and a symbolic link are planted under the dump names, both pointing at files outside
// the folder. After the exchange the outside files still read "kept", and the dump names hold this
// exchange's data as separate files.
TEST_F(ComLibraryTest, DumpsNeverWriteThroughALink) {
  namespace fs = std::filesystem;
  const fs::path outside = root.string() + "-outside";
  fs::create_directories(outside);
  std::ofstream(outside / "hard.txt") << "kept";
  std::ofstream(outside / "soft.txt") << "kept";
  fs::create_hard_link(outside / "hard.txt", folder / "zorv_send_header.pdu");
  fs::create_symlink(outside / "soft.txt", folder / "zorv_recv_body.pdu");

  ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001")), 1);
  EXPECT_EQ(ReadHostFile(outside / "hard.txt"), "kept");
  EXPECT_EQ(ReadHostFile(outside / "soft.txt"), "kept");
  // A count of 1 means the dump name no longer shares the outside file's inode.
  EXPECT_EQ(fs::hard_link_count(outside / "hard.txt"), 1u);
  EXPECT_FALSE(fs::is_symlink(folder / "zorv_recv_body.pdu"));
  EXPECT_EQ(Dump("zorv_send_header.pdu").rfind("GET /info/DeliveryAction.do?aid=A_ME_001 ", 0), 0u);
  EXPECT_EQ(Dump("zorv_recv_body.pdu"), recorder.body);

  // A folder on the way that is a link out of the device root: the dumps are not written.
  fs::rename(root / "Application Data", outside / "Application Data");
  fs::create_directory_symlink(outside / "Application Data", root / "Application Data");
  // The old send dump is removed first, so its absence after the exchange shows that nothing was
  // written through the linked folder.
  fs::remove(outside / "Application Data" / "Zorv" / "zorv_send_header.pdu");
  api.HTTP_ReleaseData(instance);
  recorder.Clear();
  ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001")), 1);
  // The exchange still ends with its two events even though no dump is written.
  EXPECT_EQ(recorder.Outline().size(), 2u);
  EXPECT_FALSE(fs::exists(outside / "Application Data" / "Zorv" / "zorv_send_header.pdu"));
  // Cleanup errors are collected in ec instead of throwing.
  std::error_code ec;
  fs::remove_all(outside, ec);
}

// For a good exchange the events come in this order: one progress report, then closed, then
// response with body length and status. The trace line carries the same length.
TEST_F(ComLibraryTest, SuccessIsProgressThenClosedThenResponse) {
  PalTraceCapture trace;
  ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001")), 1);
  const int length = int(recorder.body.size());
  const std::string digits = std::to_string(length);
  EXPECT_TRUE(trace.contains(u"[Zorv] CBHttpEvent_OnResponse data len = " +
                             std::u16string(digits.begin(), digits.end()) + u" \r\n"));
  // Header and body came in one read: one progress report, with equal values.
  EXPECT_EQ(recorder.events, (Events{"progress:" + std::to_string(length) + "/" + std::to_string(length),
                                     "closed", "response:" + std::to_string(length) + ":200"}));
  // got starts at -1, so the length written by HTTP_GetRecvBody is visible.
  int got = -1;
  char* body = api.HTTP_GetRecvBody(instance, &got);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(std::string(body, size_t(got)), recorder.body);

  // Header fields are found ignoring case; a value that does not fit is not copied.
  char type[16] = "previous";
  EXPECT_EQ(api.HTTP_GetRecvHdrField(instance, "messagetype", type, sizeof type), 1);
  EXPECT_STREQ(type, "MEDALS_INFO");
  // MEDALS_INFO has 11 characters and needs 12 bytes with its NUL. The 11-byte buffer is too
  // small, so the call returns 0 and the buffer keeps "previous".
  char small[11] = "previous";
  EXPECT_EQ(api.HTTP_GetRecvHdrField(instance, "MessageType", small, sizeof small), 0);
  EXPECT_STREQ(small, "previous");
  // Eight bytes hold the digits of Content-Length. The mixed-case name still matches.
  char length8[8];
  EXPECT_EQ(api.HTTP_GetRecvHdrField(instance, "content-LENGTH", length8, sizeof length8), 1);
  EXPECT_EQ(std::atoi(length8), length);

  // Releasing empties the response and the request fields.
  api.HTTP_ReleaseData(instance);
  // After release the header lookup fails, and the body comes back null with got set to 0.
  EXPECT_EQ(api.HTTP_GetRecvHdrField(instance, "messagetype", type, sizeof type), 0);
  EXPECT_EQ(api.HTTP_GetRecvBody(instance, &got), nullptr);
  EXPECT_EQ(got, 0);
  recorder.Clear();
  // This is the only field set after the release. The request carries just Host and this one, so
  // the fields of the first request were cleared as well.
  api.HTTP_SetSendHdrField(instance, "Only", "one");
  api.HTTP_Send(instance, nullptr, 0);
  // No new Describe: HTTP_Send is called again right after the release, and the server must see a
  // second request.
  ASSERT_TRUE(PumpUntil([&] { return recorder.outcomes > 0; }));
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 2u);
  ASSERT_EQ(reqs[1].fields.size(), 2u);  // Host and the one field set since
  EXPECT_EQ(reqs[1].fields[1].first, "Only");
}

// A page with a 300 KiB attachment makes the body span several reads. Each progress report must
// give the full body size as its total and a strictly larger received count. The last report must
// equal the full size.
TEST_F(ComLibraryTest, ABodyOverManyReadsIsReportedAsItGrows) {
  delivery::Site site;
  delivery::Page page;
  page.name = "big";
  page.queries = {"aid=A_NE_100"};
  page.hasMessageType = true;
  page.messageType = "NEWS_DETAIL";
  page.document = "<response resultcode=\"0\"/>";
  std::string picture(300 * 1024, '\0');
  // The byte value is (i*131) mod 251, so the data varies and includes zeros. For example, i=2
  // gives 262 mod 251 = 11.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = char((i * 131) % 251);
  page.attachments.push_back({"ne100.png", "ne100.png", "image/png", picture});
  site.Add(page);
  server.SetSite(site);

  ASSERT_EQ(Exchange(DeliveryUrl("aid=A_NE_100")), 1);
  ASSERT_EQ(recorder.Outline().size(), 2u);
  // The expected body is the multipart the server builds from this page.
  const std::string expectBody = delivery::BuildMultipart(page, nullptr);
  EXPECT_EQ(recorder.Outline(), (Events{"closed", "response:" + std::to_string(expectBody.size()) + ":200"}));
  EXPECT_EQ(recorder.body, expectBody);
  EXPECT_GT(recorder.ProgressCount(), 1);
  int last = -1;
  for (const auto& e : recorder.events) {
    if (e.rfind("progress:", 0) != 0) continue;
    // An event reads "progress:total/received", and offset 9 skips the prefix. For example,
    // "progress:500/200" gives total 500 and received 200.
    int total = std::atoi(e.c_str() + 9);
    int received = std::atoi(e.c_str() + e.find('/') + 1);
    EXPECT_EQ(total, int(expectBody.size()));
    EXPECT_GT(received, last);
    last = received;
  }
  EXPECT_EQ(last, int(expectBody.size()));
}

// Every fault still ends in closed then response, whatever the status. '*' in a case means the
// length is not fixed. bodyNull records whether the body handed to the sink was null: no-length
// gives 0 bytes and a null body.
TEST_F(ComLibraryTest, AnswersTheLibraryDeliversWhateverTheStatus) {
  struct Case {
    const char* fault;
    Events outline;
    bool bodyNull;
  } cases[] = {
      {"status:404", {"closed", "response:*:404"}, false},
      {"no-length", {"closed", "response:0:200"}, true},
      {"many-fields:30", {"closed", "response:*:200"}, false},
      {"no-messagetype", {"closed", "response:*:200"}, false},
  };
  for (const Case& c : cases) {
    recorder.Clear();
    api.HTTP_ReleaseData(instance);
    ASSERT_TRUE(server.SetNextFault(std::string(c.fault)));
    ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001")), 1) << c.fault;
    Events got = recorder.Outline();
    ASSERT_EQ(got.size(), 2u) << c.fault;
    if (c.outline[1].find('*') != std::string::npos) {
      // The text between the first and last colon becomes '*'. For example, "response:1234:404"
      // becomes "response:*:404".
      got[1].replace(got[1].find(':') + 1, got[1].rfind(':') - got[1].find(':') - 1, "*");
    }
    EXPECT_EQ(got, c.outline) << c.fault;
    EXPECT_EQ(recorder.bodyNull, c.bodyNull) << c.fault;
  }
  // A real server's header: its own lines first, so that Content-Length and messagetype stand
  // beyond the twentieth, and a blank after each value.
  recorder.Clear();
  api.HTTP_ReleaseData(instance);
  server.SetNextFault(std::string("late-fields:25"));
  ASSERT_EQ(Exchange(DeliveryUrl("aid=A_ME_001")), 1);
  ASSERT_EQ(recorder.Outline().size(), 2u);
  EXPECT_EQ(recorder.Outline()[1], "response:" + std::to_string(recorder.body.size()) + ":200");
  EXPECT_FALSE(recorder.body.empty());
  char lateType[16] = "previous";
  // messagetype is still found past the twentieth line, and the value comes back without its
  // trailing blank.
  EXPECT_EQ(api.HTTP_GetRecvHdrField(instance, "messagetype", lateType, sizeof lateType), 1);
  EXPECT_STREQ(lateType, "MEDALS_INFO");

  // Beyond the twentieth line nothing is kept, yet the fields before it are there.
  char type[16] = "previous";
  recorder.Clear();
  api.HTTP_ReleaseData(instance);
  server.SetNextFault(std::string("long-messagetype"));
  // The result is not checked; only the lookup after it matters.
  Exchange(DeliveryUrl("aid=A_ME_001"));
  // The lookup fails and type keeps "previous".
  EXPECT_EQ(api.HTTP_GetRecvHdrField(instance, "messagetype", type, sizeof type), 0);
  EXPECT_STREQ(type, "previous");
}

}  // namespace
}  // namespace commtest
