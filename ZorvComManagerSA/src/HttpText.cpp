#include "HttpText.h"

#include <cstdlib>
#include <cstring>

namespace zorvhttp {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (Upper(*a) != Upper(*b)) return false;
  }
  return *a == *b;
}

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == ':';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool HasLineBreak(const char* s) { return std::strpbrk(s, "\r\n") != nullptr; }

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether the character at p may stand in a request target as it is: letters, digits,
// "-._~!$&'()*+,;=:@/?", and a '%' that starts an escape.
bool StandsInTarget(const char* p) {
  const char c = *p;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  if (c == '%') return IsHexDigit(p[1]) && IsHexDigit(p[2]);
  return c != '\0' && std::strchr("-._~!$&'()*+,;=:@/?", c) != nullptr;
}

// The value range [b, e) without its leading and trailing blanks and tabs.
void TrimBlanks(const char*& b, const char*& e) {
  while (b < e && IsBlank(*b)) ++b;
  while (e > b && IsBlank(e[-1])) --e;
}

// Copies [b, e) into dst of size n, cut and terminated.
void CopyRange(char* dst, size_t n, const char* b, const char* e) {
  size_t len = size_t(e - b);
  if (len > n - 1) len = n - 1;
  std::memcpy(dst, b, len);
  dst[len] = '\0';
}

}  // namespace

void CopyCut(char* dst, size_t n, const char* src) { CopyRange(dst, n, src, src + std::strlen(src)); }

bool FieldTable::Append(const char* name, const char* value) {
  if (!name || !value || count >= kMaxFields) return false;
  if (HasLineBreak(name) || HasLineBreak(value)) return false;
  CopyCut(fields[count].name, kNameSize, name);
  CopyCut(fields[count].value, kValueSize, value);
  ++count;
  return true;
}

const Field* FieldTable::Find(const char* name) const {
  for (size_t i = 0; i < count; ++i) {
    if (EqualNoCase(fields[i].name, name)) return &fields[i];
  }
  return nullptr;
}

bool ParseUrl(const char* url, char (&host)[kHostSize], uint16_t* port) {
  host[0] = '\0';
  *port = 80;
  // The URL goes into the request line as it stands, and its query comes from page documents:
  // a line break there would end the line early and let the document add request lines.
  for (const char* c = url; *c; ++c) {
    if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) return false;
  }
  const char* colon = std::strchr(url, ':');
  if (!colon || colon - url != 4) return false;
  if (Upper(url[0]) != 'H' || Upper(url[1]) != 'T' || Upper(url[2]) != 'T' || Upper(url[3]) != 'P') {
    return false;
  }
  if (colon[1] != '/' || colon[2] != '/') return false;
  const char* b = colon + 3;
  const char* e = b;
  while (IsHostChar(*e)) ++e;
  const char* hostEnd = e;
  if (const void* c = std::memchr(b, ':', size_t(e - b))) {
    hostEnd = static_cast<const char*>(c);
    // The port: decimal digits up to the next character that is not one.
    const char* p = hostEnd + 1;
    uint32_t value = 0;
    size_t digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
      value = value * 10 + uint32_t(*p - '0');
      if (value > 65535) return false;
    }
    if (digits == 0) return false;
    *port = uint16_t(value);
  }
  if (size_t(hostEnd - b) < kHostSize) CopyRange(host, kHostSize, b, hostEnd);
  return true;
}

const char* RequestTarget(const char* url, const char* version) {
  if (std::strcmp(version, "HTTP/1.1") != 0) return url;
  const char* scheme = std::strstr(url, "://");
  if (!scheme) return url;
  const char* slash = std::strchr(scheme + 3, '/');
  return slash ? slash : url;
}

size_t EncodedTargetLength(const char* target) {
  size_t n = 0;
  for (const char* p = target; *p; ++p) n += StandsInTarget(p) ? 1 : 3;
  return n;
}

namespace {

// ":PORT" for a port other than 0, else nothing, into `out` (room for ":" and five digits).
void PortSuffix(uint16_t port, char (&out)[8]) {
  out[0] = '\0';
  if (port == 0) return;
  char digits[6];
  int n = 0;
  for (uint16_t v = port; v; v /= 10) digits[n++] = char('0' + v % 10);
  out[0] = ':';
  for (int i = 0; i < n; ++i) out[1 + i] = digits[n - 1 - i];
  out[1 + n] = '\0';
}

// Writes the target at `p`, percent-encoding what may not stand in it; returns the end.
char* PutEncodedTarget(const char* target, char* p) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char* t = target; *t; ++t) {
    if (StandsInTarget(t)) {
      *p++ = *t;
    } else {
      const unsigned char c = static_cast<unsigned char>(*t);
      *p++ = '%';
      *p++ = kHex[c >> 4];
      *p++ = kHex[c & 15];
    }
  }
  return p;
}

}  // namespace

char* BuildRequestText(const char* method, const char* url, const char* version, const char* host,
                       uint16_t port, const char* proxyHost, uint16_t proxyPort,
                       const FieldTable& fields, uint32_t* length) {
  const char* target = RequestTarget(url, version);
  const bool viaProxy = proxyHost && proxyHost[0];
  const char* hostText = viaProxy ? proxyHost : host;
  const uint16_t hostPort = viaProxy ? proxyPort : port;
  char portText[8];
  PortSuffix(hostPort, portText);
  // Every piece is bounded (URL 254, method 4, version 19, host 127, 20 fields of 49 + 254), so
  // the sum cannot overflow.
  size_t total = std::strlen(method) + 1 + EncodedTargetLength(target) + 1 + std::strlen(version) + 2;
  total += 6 + std::strlen(hostText) + std::strlen(portText) + 2;
  for (size_t i = 0; i < fields.count; ++i) {
    total += std::strlen(fields.fields[i].name) + 2 + std::strlen(fields.fields[i].value) + 2;
  }
  total += 2;
  char* text = static_cast<char*>(std::malloc(total + 1));
  if (!text) return nullptr;
  char* p = text;
  auto put = [&p](const char* s) {
    size_t n = std::strlen(s);
    std::memcpy(p, s, n);
    p += n;
  };
  put(method);
  put(" ");
  p = PutEncodedTarget(target, p);
  put(" ");
  put(version);
  put("\r\nHost: ");
  put(hostText);
  put(portText);
  put("\r\n");
  for (size_t i = 0; i < fields.count; ++i) {
    put(fields.fields[i].name);
    put(": ");
    put(fields.fields[i].value);
    put("\r\n");
  }
  put("\r\n");
  *p = '\0';
  *length = uint32_t(p - text);
  return text;
}

size_t FindHeaderEnd(const char* buf, size_t length, size_t from) {
  if (length < 4) return 0;
  for (size_t i = from; i + 4 <= length; ++i) {
    if (buf[i] == '\r' && buf[i + 1] == '\n' && buf[i + 2] == '\r' && buf[i + 3] == '\n') {
      return i + 4;
    }
  }
  return 0;
}

namespace {

// The status line "VERSION STATUS REASON" from `p`; `p` moves past its CR LF. False when it does
// not parse.
bool ParseStatusLine(const char*& p, const char* end, ResponseHead* out) {
  const char* eol = p;
  while (eol + 1 < end && !(eol[0] == '\r' && eol[1] == '\n')) ++eol;
  if (eol + 1 >= end) return false;
  while (p < eol && IsBlank(*p)) ++p;
  const char* tok = p;
  while (p < eol && *p != ' ') ++p;
  if (p == eol) return false;  // no status after the version
  CopyRange(out->version, kVersionSize, tok, p);
  while (p < eol && IsBlank(*p)) ++p;
  int status = 0;
  int digits = 0;
  for (; p < eol && *p >= '0' && *p <= '9' && digits < 4; ++p, ++digits) status = status * 10 + (*p - '0');
  if (digits == 0 || digits > 3 || (p < eol && !IsBlank(*p))) return false;
  out->status = status;
  while (p < eol && IsBlank(*p)) ++p;
  CopyRange(out->reason, kReasonSize, p, eol);
  p = eol + 2;
  return true;
}

// One field line "Name: value" (the value may go on over lines that begin with a blank or tab)
// from `p` into `line`, its name in capitals; `p` moves past it. False when it does not parse.
bool ParseFieldLine(const char*& p, const char* end, Field& line) {
  while (p < end && IsBlank(*p)) ++p;
  const char* name = p;
  while (p < end && *p != ':' && *p != '\r') ++p;
  if (p >= end || *p != ':') return false;  // a line without a colon
  const char* nameEnd = p++;
  while (p < end && IsBlank(*p)) ++p;
  const char* value = p;
  // The value ends at a CR LF that is not followed by a blank or tab.
  for (;;) {
    while (p + 1 < end && !(p[0] == '\r' && p[1] == '\n')) ++p;
    if (p + 1 >= end) return false;
    if (p + 2 < end && IsBlank(p[2])) {
      p += 2;
      continue;
    }
    break;
  }
  const char* valueEnd = p;
  p += 2;
  TrimBlanks(value, valueEnd);
  CopyRange(line.name, kNameSize, name, nameEnd);
  for (char* c = line.name; *c; ++c) *c = Upper(*c);
  CopyRange(line.value, kValueSize, value, valueEnd);
  return true;
}

}  // namespace

bool ParseResponseHeader(const char* text, size_t length, ResponseHead* out) {
  out->version[0] = '\0';
  out->status = 0;
  out->reason[0] = '\0';
  out->ClearFields();
  const char* p = text;
  const char* end = text + length;
  if (!ParseStatusLine(p, end, out)) return false;

  // Field lines up to the empty line.
  size_t lines = 0;
  for (;;) {
    if (p + 1 >= end) return false;  // the empty line is missing
    if (p[0] == '\r' && p[1] == '\n') {
      p += 2;
      break;
    }
    if (++lines > kMaxFieldLines) return false;
    Field line;
    if (!ParseFieldLine(p, end, line)) return false;
    if (out->fields.count < kMaxFields) out->fields.fields[out->fields.count++] = line;
    // A real server's own fields can push these two past the table; they are kept anyway.
    if (!out->contentLength.name[0] && std::strcmp(line.name, "CONTENT-LENGTH") == 0) {
      out->contentLength = line;
    } else if (!out->messageType.name[0] && std::strcmp(line.name, "MESSAGETYPE") == 0) {
      out->messageType = line;
    }
  }
  return p == end;
}

const Field* ResponseHead::Find(const char* name) const {
  if (const Field* f = fields.Find(name)) return f;
  if (contentLength.name[0] && EqualNoCase(name, contentLength.name)) return &contentLength;
  if (messageType.name[0] && EqualNoCase(name, messageType.name)) return &messageType;
  return nullptr;
}

bool ParseContentLength(const char* value, uint32_t* out) {
  // At most ten digits: a longer text (also one cut to fit its field) is no length.
  const size_t n = std::strlen(value);
  if (n == 0 || n > 10) return false;
  uint64_t v = 0;
  for (const char* p = value; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + uint64_t(*p - '0');
    if (v > 0xFFFFFFFFull) return false;
  }
  *out = uint32_t(v);
  return true;
}

uint32_t ParseContentRangeStart(const char* value) {
  const char* p = value;
  while (IsBlank(*p)) ++p;
  if (std::strncmp(p, "bytes", 5) != 0) return 0;
  p += 5;
  while (IsBlank(*p)) ++p;
  uint64_t v = 0;
  size_t digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
    v = v * 10 + uint64_t(*p - '0');
    if (v > 0x7FFFFFFFull) return 0;
  }
  if (digits == 0 || *p != '-') return 0;
  return uint32_t(v);
}

}  // namespace zorvhttp
