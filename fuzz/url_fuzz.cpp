// The URL reader and the request text built from it. The URL carries the query, which comes from
// the page documents the server sends; whatever it holds, the request text must keep to the lines
// the builder writes (no line of the server's making) and every field must stay within its size.
#include <cstring>

#include "HttpText.h"
#include "fuzz_util.h"

using namespace zorvhttp;

namespace {

// Lines ended by CR LF; -1 when a CR or LF stands anywhere else (a server would read a line
// break there).
long CountLines(const char* text, uint32_t length) {
  long n = 0;
  for (uint32_t i = 0; i < length; ++i) {
    if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') {
      ++n;
      ++i;
    } else if (text[i] == '\r' || text[i] == '\n') {
      return -1;
    }
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Up to the first 0x02 byte: the URL; the rest: "name:value" pieces separated by 0x01, offered
  // to the send-field table.
  std::string input = fuzzutil::Text(data, size);
  size_t eol = input.find('\x02');
  std::string url = input.substr(0, eol);
  if (url.size() > 254) url.resize(254);  // the connection keeps the URL in 255 characters
  std::string rest = eol == std::string::npos ? std::string() : input.substr(eol + 1);

  char host[kHostSize];
  uint16_t port = 0;
  const bool ok = ParseUrl(url.c_str(), host, &port);
  fuzzutil::Check(std::memchr(host, '\0', sizeof host) != nullptr, "host not terminated");
  if (!ok) return 0;

  for (const char* version : {"HTTP/1.1", "HTTP/1.0"}) {
    const char* target = RequestTarget(url.c_str(), version);
    fuzzutil::Check(target >= url.c_str() && target <= url.c_str() + url.size(),
                    "request target outside the URL");
  }

  FieldTable fields;
  size_t accepted = 0;
  size_t pos = 0;
  while (pos <= rest.size() && fields.count < kMaxFields + 2) {
    size_t end = rest.find('\x01', pos);
    std::string line = rest.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
    const uint8_t before = fields.count;
    if (fields.Append(name.c_str(), value.c_str())) ++accepted;
    fuzzutil::Check(fields.count <= kMaxFields, "field table overfilled");
    if (fields.count == before && fields.count < kMaxFields &&
        std::strpbrk(name.c_str(), "\r\n") == nullptr && std::strpbrk(value.c_str(), "\r\n") == nullptr)
      fuzzutil::Fail("a plain field was refused below the table's capacity");
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  fuzzutil::Check(accepted == fields.count, "field count differs from the fields accepted");

  for (const char* proxy : {"", "proxy.example:8080"}) {
    uint32_t length = 0;
    char* text = BuildRequestText("GET", url.c_str(), "HTTP/1.1", host, port, proxy, 8080, fields, &length);
    fuzzutil::Check(text != nullptr, "request text not built");
    fuzzutil::Check(std::strlen(text) == length, "request length differs from the text");
    // Request line, Host line, one line per field, the empty line: nothing more.
    fuzzutil::Check(CountLines(text, length) == 3 + long(fields.count), "request text carries extra lines");
    std::free(text);
  }
  return 0;
}
