// The text side of an HTTP/1.1 exchange: the URL, the request text, the response header and the
// few field values the connection reads. Pure functions over bounded buffers, so everything a
// server sends is checked here before the connection acts on it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorvhttp {

constexpr size_t kHostSize = 128;   // host text, NUL included
constexpr size_t kNameSize = 50;    // header field name, NUL included
constexpr size_t kValueSize = 255;  // header field value, NUL included
constexpr size_t kMaxFields = 20;   // fields kept per table
constexpr size_t kMaxFieldLines = 500;  // field lines a response header may carry at all
constexpr size_t kVersionSize = 20;
constexpr size_t kReasonSize = 255;

struct Field {
  char name[kNameSize];
  char value[kValueSize];
};

// A table of at most kMaxFields header fields, in the order they were added.
struct FieldTable {
  uint8_t count = 0;
  Field fields[kMaxFields];

  // Appends one field, cutting the name to 49 and the value to 254 characters. A full table, or a
  // name or value that contains CR or LF (it would end the line early and add a line of its own),
  // is refused.
  bool Append(const char* name, const char* value);
  // The first field whose name equals `name` ignoring ASCII case; null when none does.
  const Field* Find(const char* name) const;
  void Clear() { count = 0; }
};

// Reads host and port from an http URL (scheme matched ignoring case, "//" required). The host
// runs over letters, digits, '-', '.' and ':'; ":<port>" gives the port, 80 without one. A host
// of 128 characters or more leaves the host empty. False for another scheme, a bad port, or a URL
// holding a control character (CR and LF included), which the request line cannot carry.
bool ParseUrl(const char* url, char (&host)[kHostSize], uint16_t* port);

// The request target written in the request line: the URL's path (query included) for HTTP/1.1,
// the whole URL for other versions or when the URL has no path.
const char* RequestTarget(const char* url, const char* version);

// Bytes the request target takes once every character that may not stand in it is
// percent-encoded (see BuildRequestText).
size_t EncodedTargetLength(const char* target);

// Builds the request text: request line, the Host line ("host:port"; the proxy's when proxyHost
// is not empty), the fields in order, and the empty line. In the request target, a character
// that may not stand there (a blank, a quote, '#', a byte above 0x7E, a '%' that starts no
// escape ...) is sent percent-encoded, so a query decoded from a page goes out as one target. Returns a malloc'd, NUL-terminated text
// and its length without the NUL; null when it cannot be allocated.
char* BuildRequestText(const char* method, const char* url, const char* version, const char* host,
                       uint16_t port, const char* proxyHost, uint16_t proxyPort,
                       const FieldTable& fields, uint32_t* length);

// Index just behind the first "\r\n\r\n" within buf[0, length), or 0 when there is none. `from`
// lets a caller that appends to buf skip what it searched before.
size_t FindHeaderEnd(const char* buf, size_t length, size_t from);

struct ResponseHead {
  char version[kVersionSize];
  int status;
  char reason[kReasonSize];
  FieldTable fields;  // names upper-cased; fields beyond kMaxFields are skipped
  // The fields the connection acts on, kept even when they stand beyond the table: the first
  // CONTENT-LENGTH and MESSAGETYPE line of the header (an empty name when there is none).
  Field contentLength;
  Field messageType;

  // A field of the table by name (ignoring case); for CONTENT-LENGTH and MESSAGETYPE also one
  // that stands beyond the table. Null when there is none.
  const Field* Find(const char* name) const;
  void ClearFields() {
    fields.Clear();
    contentLength.name[0] = '\0';
    messageType.name[0] = '\0';
  }
};

// Parses a response header of `length` bytes ending with its empty line. The status must be a
// decimal number of at most three digits. Field lines continue over a line break followed by a
// blank or tab (the break stays in the value); a value loses its leading and trailing blanks and
// tabs. False when the status line or a field line does not parse, or when more than
// kMaxFieldLines field lines remain.
bool ParseResponseHeader(const char* text, size_t length, ResponseHead* out);

// Content-Length: one to ten plain decimal digits whose value fits 32 bits; false otherwise.
bool ParseContentLength(const char* value, uint32_t* out);

// Start of the range a 206 answer carries ("bytes 100-199/1000" gives 100); 0 when the value does
// not have that form or the number does not fit.
uint32_t ParseContentRangeStart(const char* value);

// Copies src into dst of size n (n > 0), cut to n - 1 characters and always terminated.
void CopyCut(char* dst, size_t n, const char* src);

}  // namespace zorvhttp
