// The response header as the connection collects it: the bytes arrive in pieces (the first input
// byte picks the piece size, 0 meaning one byte at a time) into the 2048-byte receive buffer, the
// end of the header is searched as each piece arrives, and the header found is parsed and its
// length fields read, exactly as the connection does before it receives a body.
#include <algorithm>
#include <cstring>

#include "HttpText.h"
#include "fuzz_util.h"

using namespace zorvhttp;

namespace {

constexpr size_t kRecvBufferSize = 2048;

void CheckTerminated(const char* s, size_t n, const char* what) {
  fuzzutil::Check(std::memchr(s, '\0', n) != nullptr, what);
}

void ParseAndRead(const char* header, size_t length) {
  ResponseHead head;
  const bool ok = ParseResponseHeader(header, length, &head);
  CheckTerminated(head.version, sizeof head.version, "version not terminated");
  CheckTerminated(head.reason, sizeof head.reason, "reason not terminated");
  fuzzutil::Check(head.fields.count <= kMaxFields, "too many fields kept");
  if (!ok) return;
  fuzzutil::Check(head.status >= 0 && head.status <= 999, "status out of range");
  for (size_t i = 0; i < head.fields.count; ++i) {
    CheckTerminated(head.fields.fields[i].name, kNameSize, "field name not terminated");
    CheckTerminated(head.fields.fields[i].value, kValueSize, "field value not terminated");
    for (const char* c = head.fields.fields[i].name; *c; ++c)
      fuzzutil::Check(!(*c >= 'a' && *c <= 'z'), "field name not upper-cased");
  }
  if (const Field* f = head.fields.Find("content-length")) {
    uint32_t n = 0;
    if (ParseContentLength(f->value, &n)) {
      fuzzutil::Check(f->value[0] >= '0' && f->value[0] <= '9', "length accepted without digits");
    }
  }
  if (const Field* f = head.fields.Find("Content-Range")) {
    (void)ParseContentRangeStart(f->value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0] == 0 ? 1 : data[0];
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t count = size - 1;

  // The receive buffer keeps one byte free for a terminator.
  char buffer[kRecvBufferSize];
  size_t used = 0;
  size_t searched = 0;
  size_t offset = 0;
  size_t headerEnd = 0;
  while (offset < count && headerEnd == 0) {
    size_t room = sizeof buffer - 1 - used;
    if (room == 0) return 0;  // a header that does not fit: the connection gives up on it
    size_t n = std::min({piece, count - offset, room});
    std::memcpy(buffer + used, bytes + offset, n);
    used += n;
    offset += n;
    buffer[used] = '\0';
    headerEnd = FindHeaderEnd(buffer, used, searched);
    // Search again from three bytes back, so an end split between two pieces is found.
    searched = used >= 3 ? used - 3 : 0;
  }
  if (headerEnd == 0) return 0;
  fuzzutil::Check(headerEnd >= 4 && headerEnd <= used, "header end outside the bytes received");
  fuzzutil::Check(std::memcmp(buffer + headerEnd - 4, "\r\n\r\n", 4) == 0, "header end misplaced");
  // The same header, found in one piece, must end at the same place.
  fuzzutil::Check(FindHeaderEnd(bytes, count, 0) == headerEnd, "header end depends on the pieces");
  ParseAndRead(buffer, headerEnd);
  // Also parse the header in an exact-size copy, so a read past its end is seen by the sanitizer.
  std::string exact(buffer, headerEnd);
  char* copy = static_cast<char*>(std::malloc(headerEnd));
  std::memcpy(copy, exact.data(), headerEnd);
  ParseAndRead(copy, headerEnd);
  std::free(copy);
  return 0;
}
