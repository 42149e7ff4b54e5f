// The test delivery server, talked to with a plain blocking client.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "delivery/server.h"
#include "pal/clock.h"
#include "test_env.h"

namespace {

std::string SiteDir() { return SourcePath("tests/comm/site"); }

// Sends `request` and reads until the server closes (or 5 s pass).
std::string Exchange(uint16_t port, const std::string& request) {
  // Exchange opens a fresh blocking connection for each call, so every request is recorded by the
  // server as a separate request.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  timeval tv{5, 0};
  // The receive timeout makes recv return -1 after 5 s, so a server that neither answers nor
  // closes ends the read loop instead of hanging the test.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Callers get an empty string both when the connect is refused and when the server closes
  // without sending anything; the close-early case relies on the second.
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return "";
  }
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string out;
  char buf[4096];
  // Reading stops at the peer's close (0) or at a timeout or error (-1), and whatever arrived is
  // returned as is; for example, close-mid-body gives a body of half the usual length.
  for (;;) {
    ssize_t k = recv(fd, buf, sizeof buf, 0);
    if (k <= 0) break;
    out.append(buf, size_t(k));
  }
  close(fd);
  return out;
}

std::string Get(uint16_t port, const std::string& target) {
  // The four fields go out in a fixed order (Host, Min, model with an empty value, Connection),
  // which the request-record test checks by index; Connection: Close lets Exchange's loop end on
  // the server's close.
  return Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nMin: 5950\r\nmodel: \r\n" +
                            "Connection: Close\r\n\r\n");
}

// The header keeps its terminating blank line. With no blank line, find gives npos, and npos + 4
// wraps to 3, so HeaderOf returns at most the first three bytes.
std::string HeaderOf(const std::string& r) { return r.substr(0, r.find("\r\n\r\n") + 4); }
std::string BodyOf(const std::string& r) { return r.substr(r.find("\r\n\r\n") + 4); }

class DeliveryServerTest : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port, which tests read back through server.port(). Each
  // test gets a fresh server, so its request record starts empty.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.LoadSite(SiteDir(), &error)) << error;
    ASSERT_TRUE(server.Start(0));
  }
  delivery::Server server;
};

TEST(SiteTest, FindsPagesByQueryThenByPageIdentifier) {
  delivery::Site site;
  std::string error;
  ASSERT_TRUE(site.Load(SiteDir(), &error)) << error;
  // A null page means Find must return null, as for a query whose aid matches no page or an empty
  // query.
  struct Case {
    const char* query;
    const char* page;  // null: none
  } cases[] = {
      {"aid=A_ME_001", "medals"},
      {"aid=A_ME_001&cateid=07", "medals"},  // match = aid
      {"aid=A_NE_002&cateid=03", "news"},
      {"aid=A_NE_002&cateid=04", nullptr},  // no match = aid on that page
      {"aid=A_OL_001", "notype"},
      {"aid=A_XX_999", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const delivery::Page* p = site.Find(c.query);
    if (!c.page) {
      EXPECT_EQ(p, nullptr) << c.query;
    } else {
      ASSERT_NE(p, nullptr) << c.query;
      EXPECT_EQ(p->name, c.page) << c.query;
    }
  }
}

TEST(SiteTest, PageConfRejectsWhatItCannotRead) {
  const char* bad[] = {
      "query aid=A_ME_001",         // no '='
      "colour = blue",              // unknown key
      "status = abc",               // not a number
      "attach = id-only",           // too few words
      "fault = explode",            // unknown fault
      "fault = status",             // needs a value
      "match = everything",         // only `aid`
  };
  // Each bad line must both fail and leave a non-empty error message, so a parser that fails
  // silently does not pass.
  for (const char* text : bad) {
    delivery::Page page;
    std::string error;
    EXPECT_FALSE(delivery::ParsePageConf(text, &page, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  delivery::Page page;
  std::string error;
  // Comment lines and blank lines are skipped. "document = -" leaves hasDocument false. An attach
  // line takes three words, and its third word becomes the content type.
  ASSERT_TRUE(delivery::ParsePageConf("# comment\n\nquery = aid=A_TO_001&cateid=03\n"
                                      "attach = a.png a.png image/png\ndocument = -\n",
                                      &page, &error))
      << error;
  EXPECT_EQ(page.queries[0], "aid=A_TO_001&cateid=03");
  EXPECT_FALSE(page.hasDocument);
  EXPECT_FALSE(page.hasMessageType);
  EXPECT_EQ(page.attachments[0].contentType, "image/png");
}

TEST(SiteTest, MultipartCarriesDocumentThenAttachmentsWithADelimiterFoundInNoPart) {
  delivery::Page page;
  page.document = "<response/>";
  // A part that contains the first delimiter the builder would try.
  page.attachments.push_back({"a.png", "a.png", "image/png", "xx------=_ZT_7f3a5c21yy"});
  std::string boundary;
  std::string body = delivery::BuildMultipart(page, &boundary);
  ASSERT_EQ(boundary.rfind("------=", 0), 0u);
  EXPECT_EQ(page.attachments[0].bytes.find(boundary), std::string::npos);
  // The document comes first as UTF-8 text/xml, then each attachment with its type, id and
  // disposition headers. Every part begins with the delimiter line, and the body ends with the
  // delimiter followed by "--".
  std::string want = boundary + "\r\nContent-Type: text/xml; charset=UTF-8\r\n\r\n<response/>\r\n" +
                     boundary +
                     "\r\nContent-Type: image/png\r\nzorv-content-id: a.png\r\n"
                     "Content-Disposition: attachment; filename=a.png\r\n\r\n"
                     "xx------=_ZT_7f3a5c21yy\r\n" +
                     boundary + "--\r\n";
  EXPECT_EQ(body, want);
}

TEST_F(DeliveryServerTest, AnswersAPageAndRecordsTheRequestFieldsInOrder) {
  std::string r = Get(server.port(), "/info/DeliveryAction.do?aid=A_ME_001");
  std::string header = HeaderOf(r);
  EXPECT_EQ(header.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << header;
  EXPECT_NE(header.find("\r\nmessagetype: MEDALS_INFO\r\n"), std::string::npos);
  std::string body = BodyOf(r);
  // Content-Length must equal the number of bytes read after the blank line.
  EXPECT_NE(header.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"),
            std::string::npos);
  EXPECT_NE(body.find("zorv-content-id: me001_flag.png\r\n"), std::string::npos);

  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].requestLine, "GET /info/DeliveryAction.do?aid=A_ME_001 HTTP/1.1");
  EXPECT_EQ(reqs[0].path, "/info/DeliveryAction.do");
  EXPECT_EQ(reqs[0].query, "aid=A_ME_001");
  // Fields are recorded in arrival order, and a field sent with an empty value keeps "" as its
  // value.
  ASSERT_EQ(reqs[0].fields.size(), 4u);
  EXPECT_EQ(reqs[0].fields[0], (std::pair<std::string, std::string>{"Host", "127.0.0.1"}));
  EXPECT_EQ(reqs[0].fields[2], (std::pair<std::string, std::string>{"model", ""}));
  EXPECT_EQ(reqs[0].fields[3].first, "Connection");
}

TEST_F(DeliveryServerTest, OtherPathsAndUnknownPagesAre404AndTheProbeAnswers) {
  EXPECT_EQ(Get(server.port(), "/other").rfind("HTTP/1.1 404 ", 0), 0u);
  EXPECT_EQ(Get(server.port(), "/info/DeliveryAction.do?aid=A_XX_999").rfind("HTTP/1.1 404 ", 0),
            0u);
  EXPECT_EQ(Get(server.port(), "/dm/index").rfind("HTTP/1.1 200 ", 0), 0u);
  // A page's own fault and status.
  EXPECT_EQ(Get(server.port(), "/info/DeliveryAction.do?aid=A_OL_001").rfind("HTTP/1.1 503 ", 0),
            0u);
  EXPECT_EQ(Get(server.port(), "/info/DeliveryAction.do?aid=A_NE_002&cateid=03")
                .rfind("HTTP/1.1 201 ", 0),
            0u);
  // Every request counts, whatever its answer: three 404s or errors, the probe and the 201 make
  // five.
  EXPECT_EQ(server.requests().size(), 5u);
}

TEST_F(DeliveryServerTest, FaultsShapeTheNextAnswerOnly) {
  const std::string target = "/info/DeliveryAction.do?aid=A_ME_001";
  // The normal answer is the reference that every later plain Get must match byte for byte.
  const std::string normal = Get(server.port(), target);
  const size_t normalBody = BodyOf(normal).size();
  struct Case {
    const char* fault;
    bool (*check)(const std::string& r, size_t normalBody);
  } cases[] = {
      {"status:404", [](const std::string& r, size_t) { return r.rfind("HTTP/1.1 404 ", 0) == 0; }},
      {"no-length",
       [](const std::string& r, size_t) { return HeaderOf(r).find("Content-Length") == std::string::npos; }},
      {"huge-header", [](const std::string& r, size_t) { return HeaderOf(r).size() > 2048; }},
      {"many-fields:25",
       [](const std::string& r, size_t) {
         std::string h = HeaderOf(r);
         size_t lines = 0;
         for (size_t p = h.find("\r\n"); p != std::string::npos; p = h.find("\r\n", p + 2)) ++lines;
         // The header must have exactly 27 CRLFs: for example, 1 status line, 25 field lines and 1
         // empty line.
         return lines == 1 + 25 + 1;  // status line, fields, empty line
       }},
      {"late-fields:3",
       [](const std::string& r, size_t n) {
         std::string h = HeaderOf(r);
         // This checks that a field X-Server-2 comes right before Content-Type, that the
         // Content-Length line carries a trailing space, and that the body is still complete.
         return h.find("\r\nX-Server-2: 2\r\nContent-Type: ") != std::string::npos &&
                h.find("\r\nContent-Length: " + std::to_string(n) + " \r\n") != std::string::npos &&
                BodyOf(r).size() == n;
       }},
      {"close-mid-body",
       [](const std::string& r, size_t n) { return BodyOf(r).size() == n / 2; }},
      {"long-length",
       [](const std::string& r, size_t n) {
         // The answer announces 100 bytes more than it sends, and the client sees only the real
         // bytes once the server closes.
         return BodyOf(r).size() == n &&
                HeaderOf(r).find("Content-Length: " + std::to_string(n + 100)) != std::string::npos;
       }},
      {"length:4294967295",
       [](const std::string& r, size_t) {
         return HeaderOf(r).find("Content-Length: 4294967295\r\n") != std::string::npos;
       }},
      {"garbage", [](const std::string& r, size_t) { return r.rfind("HTTP/", 0) == std::string::npos; }},
      {"no-messagetype",
       [](const std::string& r, size_t) { return HeaderOf(r).find("messagetype") == std::string::npos; }},
      {"long-messagetype",
       [](const std::string& r, size_t) {
         return HeaderOf(r).find("messagetype: MEDALS_INFO_WITH_A_LONG_TAIL\r\n") != std::string::npos;
       }},
      {"close-early", [](const std::string& r, size_t) { return r.empty(); }},
      {"delay:50", [](const std::string& r, size_t n) { return BodyOf(r).size() == n; }},
  };
  // On a virtual clock the delay moves the clock on instead of taking time.
  PalUseVirtualClock(0);
  // After each faulty answer, an ordinary Get must equal the normal answer, which shows that a
  // fault shapes one answer only.
  for (const Case& c : cases) {
    ASSERT_TRUE(server.SetNextFault(std::string(c.fault))) << c.fault;
    std::string r = Get(server.port(), target);
    EXPECT_TRUE(c.check(r, normalBody)) << c.fault << "\n" << HeaderOf(r);
    EXPECT_EQ(Get(server.port(), target), normal) << "after " << c.fault;
  }
  // Only delay:50 moves the virtual clock, so the clock stands at exactly 50 ms.
  EXPECT_EQ(PalNowMs(), 50u);
  PalUseRealClock();
}

TEST_F(DeliveryServerTest, StalledConnectionsEndWhenTheServerStops) {
  // stall-header sends part of the header and then holds the connection open.
  ASSERT_TRUE(server.SetNextFault(std::string("stall-header")));
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(server.port());
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  std::string req = "GET /info/DeliveryAction.do?aid=A_ME_001 HTTP/1.1\r\n\r\n";
  send(fd, req.data(), req.size(), MSG_NOSIGNAL);
  // Waiting until the request has been recorded makes sure Stop meets a held connection and not
  // one still being accepted.
  ASSERT_TRUE(server.WaitForRequests(1, 5000));
  server.Stop();  // must not hang on the held connection
  std::string got;
  char buf[4096];
  // recv returns 0 only if Stop ends the held connection; otherwise the loop ends after no
  // timeout, because none is set here.
  for (ssize_t k; (k = recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, size_t(k));
  close(fd);
  EXPECT_EQ(got.rfind("HTTP/1.1 200", 0), 0u);
  EXPECT_EQ(got.find("\r\n\r\n"), std::string::npos);  // only part of the header came
}

}  // namespace

namespace {

TEST(DeliveryServerProgramTest, ServesASiteUntilAskedToStop) {
  std::string program = std::string(std::getenv("ZORV_BIN_DIR")) + "/zorv-delivery-server";
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  // The child's stdout goes into the pipe, and if exec fails the child exits with 127, so the
  // parent's line check fails instead of hanging on a second test process.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    execl(program.c_str(), program.c_str(), "--port", "0", "--site", SiteDir().c_str(), "--quiet",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const std::string prefix = "zorv-delivery-server: listening on 127.0.0.1:";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  // atoi reads the digits after the prefix and stops at the first non-digit.
  const uint16_t port = uint16_t(std::atoi(line.c_str() + prefix.size()));
  EXPECT_EQ(Get(port, "/info/DeliveryAction.do?aid=A_ME_001").rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  // The program must end on SIGTERM with exit status 0, not be killed by the signal.
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
