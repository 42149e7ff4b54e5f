// URL, request text and response header handling of the communication library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "HttpText.h"

using namespace zorvhttp;

namespace {

TEST(HttpUrlTest, HostAndPort) {
  struct Case {
    const char* url;
    bool ok;
    const char* host;
    uint16_t port;
  } cases[] = {
      {"http://127.0.0.1:2010/info/DeliveryAction.do?aid=A_IN_001", true, "127.0.0.1", 2010},
      {"HTTP://Zorv-Server.example:8080/x", true, "Zorv-Server.example", 8080},
      {"hTtP://host/path", true, "host", 80},
      {"http://host?aid=A_ME_001", true, "host", 80},
      {"http://host:65535/", true, "host", 65535},
      {"http://host:65536/", false, "", 80},  // port does not fit
      {"http://host:/", false, "", 80},
      {"https://host/", false, "", 80},
      {"ftp://host/", false, "", 80},
      {"http:/host/", false, "", 80},
      {"host/path", false, "", 80},
      {"http:///path", true, "", 80},
      // Control characters in the query would break the request line (queries come from pages).
      {"http://host/x?aid=A\r\nX-Injected: 1", false, "", 80},
      {"http://host/x?aid=A\nB", false, "", 80},
      {"http://host/x?aid=A\tB", false, "", 80},
      {"http://host/x?aid=A\x7f", false, "", 80},
  };
  for (const Case& c : cases) {
    // Host starts as "junk" and port as 1, so a passing case proves that ParseUrl wrote both.
    // Failing cases check neither.
    char host[kHostSize] = "junk";
    uint16_t port = 1;
    EXPECT_EQ(ParseUrl(c.url, host, &port), c.ok) << c.url;
    if (c.ok) {
      EXPECT_STREQ(host, c.host) << c.url;
      EXPECT_EQ(port, c.port) << c.url;
    }
  }
  // A host that does not fit stays empty; the URL still parses.
  std::string longUrl = "http://" + std::string(128, 'a') + ":2010/x";
  char host[kHostSize];
  uint16_t port;
  // The port after the oversized host is still read, so 2010 comes back even though the host is
  // left empty.
  ASSERT_TRUE(ParseUrl(longUrl.c_str(), host, &port));
  EXPECT_STREQ(host, "");
  EXPECT_EQ(port, 2010);
}

// Appended fields follow the Host line in the order they were appended, each as "name: value" and
// CRLF. A bare CRLF then ends the text.
TEST(HttpRequestTextTest, RequestLineHostLineAndFieldsInOrder) {
  FieldTable fields;
  const char* pairs[][2] = {{"Min", "5950"}, {"model", "ZT-100"}, {"lang", "eng"},
                            {"tpaid", "1"},  {"Connection", "Close"}, {"Content-Length", "0"}};
  for (auto& p : pairs) ASSERT_TRUE(fields.Append(p[0], p[1]));
  const char* url = "http://127.0.0.1:2010/info/DeliveryAction.do?aid=A_ME_001";
  uint32_t len = 0;
  // The text comes back as a heap buffer that the caller frees with std::free, and its length is
  // written through len. An empty proxy with port 0 sends no proxy.
  char* text = BuildRequestText("GET", url, "HTTP/1.1", "127.0.0.1", 2010, "", 0, fields, &len);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text, len),
            "GET /info/DeliveryAction.do?aid=A_ME_001 HTTP/1.1\r\n"
            "Host: 127.0.0.1:2010\r\n"
            "Min: 5950\r\nmodel: ZT-100\r\nlang: eng\r\ntpaid: 1\r\nConnection: Close\r\n"
            "Content-Length: 0\r\n\r\n");
  std::free(text);

  // Other versions, a URL without a path, and a proxy.
  FieldTable none;
  // Without a proxy, HTTP/1.0 and a URL with no path both put the whole URL in the request line,
  // and the Host line always carries the port, as in "h:80". With a proxy, the target is just the
  // path and Host names the proxy, with ":port" only when the proxy port is nonzero.
  struct Case {
    const char* url;
    const char* version;
    const char* proxy;
    uint16_t proxyPort;
    const char* want;
  } cases[] = {
      {"http://h/p", "HTTP/1.0", "", 0, "GET http://h/p HTTP/1.0\r\nHost: h:80\r\n\r\n"},
      {"http://h?q=1", "HTTP/1.1", "", 0, "GET http://h?q=1 HTTP/1.1\r\nHost: h:80\r\n\r\n"},
      {"http://h/p", "HTTP/1.1", "proxy", 3128, "GET /p HTTP/1.1\r\nHost: proxy:3128\r\n\r\n"},
      {"http://h/p", "HTTP/1.1", "proxy", 0, "GET /p HTTP/1.1\r\nHost: proxy\r\n\r\n"},
  };
  for (const Case& c : cases) {
    char host[kHostSize];
    uint16_t port;
    // Host and port come from ParseUrl, as the library's caller would pass them.
    ASSERT_TRUE(ParseUrl(c.url, host, &port));
    char* t = BuildRequestText("GET", c.url, c.version, host, port, c.proxy, c.proxyPort, none, &len);
    EXPECT_EQ(std::string(t, len), c.want);
    std::free(t);
  }
}

// Each byte that may not stand in a target becomes %XX in upper-case hex, such as a blank, a quote
// or a byte above 0x7F. A '%' followed by two hex digits stays as it is. A '%' without two hex
// digits after it becomes %25: "%2" ends as "%252". Unreserved and sub-delimiter characters, ':',
// '@', '/' and '?' pass through.
TEST(HttpRequestTextTest, TargetCharactersThatMayNotStandThereArePercentEncoded) {
  struct Case {
    const char* url;
    const char* target;
  } cases[] = {
      {"http://h/p?aid=A_NE_011&uparam=two words", "/p?aid=A_NE_011&uparam=two%20words"},
      {"http://h/p?a=\"q\"<>\\^`{|}#[]", "/p?a=%22q%22%3C%3E%5C%5E%60%7B%7C%7D%23%5B%5D"},
      {"http://h/p?a=%20b%2", "/p?a=%20b%252"},  // an escape stays, a broken one is encoded
      {"http://h/p?a=\xe9", "/p?a=%E9"},          // Latin-1 byte
      {"http://h/-._~!$&'()*+,;=:@/?", "/-._~!$&'()*+,;=:@/?"},
  };
  FieldTable none;
  for (const Case& c : cases) {
    char host[kHostSize];
    uint16_t port;
    ASSERT_TRUE(ParseUrl(c.url, host, &port)) << c.url;
    uint32_t len = 0;
    char* t = BuildRequestText("GET", c.url, "HTTP/1.1", host, port, "", 0, none, &len);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t, len), std::string("GET ") + c.target + " HTTP/1.1\r\nHost: h:80\r\n\r\n")
        << c.url;
    // strlen matching len shows the text ends in a NUL and holds no NUL inside it.
    EXPECT_EQ(std::strlen(t), len);
    std::free(t);
  }
}

TEST(HttpRequestTextTest, SendFieldTableIsBoundedAndRefusesLineBreaks) {
  FieldTable t;
  int accepted = 0;
  // The table takes at most 20 fields. Each Append after that returns false, and count stays at
  // 20.
  for (int i = 0; i < 25; ++i) accepted += t.Append("X-Field", "v") ? 1 : 0;
  EXPECT_EQ(accepted, 20);
  EXPECT_EQ(t.count, 20);

  FieldTable u;
  // A CR or LF in the name or the value, or a null name, makes Append fail without adding
  // anything.
  EXPECT_FALSE(u.Append("model", "a\r\nX-Injected: y"));
  EXPECT_FALSE(u.Append("mo\ndel", "a"));
  EXPECT_FALSE(u.Append(nullptr, "a"));
  EXPECT_EQ(u.count, 0);
  // An over-long name is cut to 49 characters and an over-long value to 254. Append still returns
  // true.
  ASSERT_TRUE(u.Append(std::string(60, 'n').c_str(), std::string(300, 'v').c_str()));
  EXPECT_EQ(std::string(u.fields[0].name).size(), 49u);
  EXPECT_EQ(std::string(u.fields[0].value).size(), 254u);
}

// The bytes are passed with an explicit size. The head is returned even when parsing failed, so
// callers look at ok first.
ResponseHead Parse(const std::string& h, bool* ok) {
  ResponseHead head;
  *ok = ParseResponseHeader(h.data(), h.size(), &head);
  return head;
}

// The reason takes the rest of the status line, blanks included ("OK fine"). Names are stored in
// upper case. Trailing blanks and tabs are trimmed from values. Continuation lines that begin with
// a blank or a tab join the previous value with their CRLFs kept, which makes three fields here.
TEST(HttpResponseHeaderTest, StatusLineAndFields) {
  bool ok;
  ResponseHead h = Parse(
      "HTTP/1.1 200 OK fine\r\ncontent-length: 12 \r\nmessagetype:MEDALS_INFO\t \r\n"
      "X-Folded: one\r\n two\r\n\tthree \r\n\r\n",
      &ok);
  ASSERT_TRUE(ok);
  EXPECT_STREQ(h.version, "HTTP/1.1");
  EXPECT_EQ(h.status, 200);
  EXPECT_STREQ(h.reason, "OK fine");
  ASSERT_EQ(h.fields.count, 3);
  EXPECT_STREQ(h.fields.fields[0].name, "CONTENT-LENGTH");
  // Lookups ignore case.
  ASSERT_NE(h.fields.Find("Content-Length"), nullptr);
  EXPECT_STREQ(h.fields.Find("Content-Length")->value, "12");
  EXPECT_STREQ(h.fields.Find("MessageType")->value, "MEDALS_INFO");
  EXPECT_STREQ(h.fields.Find("x-folded")->value, "one\r\n two\r\n\tthree");
  // Blanks and tabs around a value are no part of it.
  uint32_t length = 0;
  // ParseContentLength refuses "12 ", so this succeeds only because the trailing blank was trimmed
  // when the header was parsed.
  EXPECT_TRUE(ParseContentLength(h.Find("Content-Length")->value, &length));
  EXPECT_EQ(length, 12u);
  EXPECT_EQ(h.fields.Find("Content-Range"), nullptr);
}

TEST(HttpResponseHeaderTest, MalformedHeadersDoNotParse) {
  // 501 field lines are refused, while 500 still parse, as the end of this test shows.
  std::string many = "HTTP/1.1 200 OK\r\n";
  for (int i = 0; i < 501; ++i) many += "a:\r\n";
  many += "\r\n";
  // Each header here must fail: one with no HTTP status line, one with a missing or non-numeric
  // status, one with a status that is not three digits, one with a field line without a colon, and
  // one without the closing empty line.
  const std::string bad[] = {
      "\x01\x02garbage-instead-of-a-status-line\r\nA: b\r\n\r\n",
      "HTTP/1.1 OK\r\n\r\n",
      "HTTP/1.1 2000 OK\r\n\r\n",
      "HTTP/1.1 20x OK\r\n\r\n",
      "HTTP/1.1\r\n\r\n",
      "HTTP/1.1 200 OK\r\nno colon here\r\n\r\n",
      "HTTP/1.1 200 OK\r\nA: b\r\n",  // no empty line
      many,
  };
  for (const std::string& h : bad) {
    bool ok;
    Parse(h, &ok);
    EXPECT_FALSE(ok) << h.substr(0, 40);
  }
  std::string fiveHundred = "HTTP/1.1 200 OK\r\n";
  for (int i = 0; i < 500; ++i) fiveHundred += "a:\r\n";
  bool ok;
  Parse(fiveHundred + "\r\n", &ok);
  EXPECT_TRUE(ok);
}

TEST(HttpResponseHeaderTest, KeepsTheFirstTwentyFieldsAndCutsLongOnes) {
  std::string h = "HTTP/1.1 200 OK\r\n";
  h += std::string(60, 'N') + ": " + std::string(300, 'v') + "\r\n";
  h += "Content-Length: 3\r\n";
  // The long field, Content-Length and fillers 0 to 17 fill the 20 slots, so fillers 18 to 27 and
  // messagetype are dropped from the table.
  for (int i = 0; i < 28; ++i) h += "X-Filler-" + std::to_string(i) + ": " + std::to_string(i) + "\r\n";
  h += "messagetype: LATE\r\n\r\n";
  bool ok;
  ResponseHead head = Parse(h, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(head.fields.count, 20);
  EXPECT_EQ(std::string(head.fields.fields[0].name), std::string(49, 'N'));
  EXPECT_EQ(std::string(head.fields.fields[0].value).size(), 254u);
  EXPECT_STREQ(head.fields.Find("content-length")->value, "3");
  EXPECT_EQ(head.fields.Find("messagetype"), nullptr);  // beyond the table
  // The two fields the connection acts on are found wherever they stand.
  ASSERT_NE(head.Find("MessageType"), nullptr);
  EXPECT_STREQ(head.Find("MessageType")->value, "LATE");
  EXPECT_EQ(head.Find("X-Filler-27"), nullptr);

  std::string lateLength = "HTTP/1.1 200 OK\r\n";
  for (int i = 0; i < 25; ++i) lateLength += "X-Filler-" + std::to_string(i) + ": x\r\n";
  // The 25 fillers push both Content-Length lines out of the table. head.Find gives the first one,
  // with its blanks trimmed to "77".
  lateLength += "Content-Length:  77 \r\nContent-Length: 5\r\n\r\n";
  head = Parse(lateLength, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(head.fields.Find("Content-Length"), nullptr);
  ASSERT_NE(head.Find("content-length"), nullptr);
  EXPECT_STREQ(head.Find("content-length")->value, "77");  // the first one counts
  EXPECT_EQ(head.Find("messagetype"), nullptr);
}

// Only decimal digits that fit in 32 bits are accepted, with no sign, blank or empty text. Ten
// digits at most: "0000000012" passes, but the same value with eleven digits fails.
TEST(HttpResponseHeaderTest, ContentLengthAndRange) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t value;
  } cases[] = {
      {"12", true, 12},       {"0", true, 0},          {"4294967295", true, 4294967295u},
      {"4294967296", false, 0}, {"-1", false, 0},      {"abc", false, 0},
      {"", false, 0},         {"12 ", false, 0},       {"+5", false, 0},
      {"99999999999999999999", false, 0}, {"0000000012", true, 12}, {"00000000012", false, 0},
  };
  for (const Case& c : cases) {
    uint32_t v = 7;
    EXPECT_EQ(ParseContentLength(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // The start of a "bytes N-M/T" range is returned. Another unit, a missing start or a start past
  // 32 bits gives 0.
  EXPECT_EQ(ParseContentRangeStart("bytes 100-199/1000"), 100u);
  EXPECT_EQ(ParseContentRangeStart("bytes 99999999999-1/2"), 0u);
  EXPECT_EQ(ParseContentRangeStart("items 1-2/3"), 0u);
  EXPECT_EQ(ParseContentRangeStart("bytes -5"), 0u);
}

TEST(HttpResponseHeaderTest, HeaderEndIsSearchedOnlyWithinTheBytesGiven) {
  const char buf[] = "HTTP/1.1 200 OK\r\n\r\nBODY";
  // The result is the offset just past CRLFCRLF: the status line is 15 bytes, and both CRLFs end
  // at 19. When the empty line does not end within the given length, the result is 0.
  EXPECT_EQ(FindHeaderEnd(buf, sizeof buf - 1, 0), 19u);
  EXPECT_EQ(FindHeaderEnd(buf, 18, 0), 0u);  // the last byte of the empty line is not there yet
  // The third argument is where the search starts. From 15 the CRLFCRLF at 15 to 18 is found. From
  // 16 it is missed, because the match begins before the start.
  EXPECT_EQ(FindHeaderEnd(buf, 19, 15), 19u);
  EXPECT_EQ(FindHeaderEnd(buf, 19, 16), 0u);  // a caller resumes three bytes before its old end
  EXPECT_EQ(FindHeaderEnd(buf, 3, 0), 0u);
}

}  // namespace
