#include "xmltext.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace pal::xml {

size_t AsciiPrefix(const WCHAR* s, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t word;
    std::memcpy(&word, s + i, 8);
    if (word & 0xFF80FF80FF80FF80ULL) break;
  }
  while (i < n && s[i] < 0x80) ++i;
  return i;
}

// libxml2 hands out well-formed UTF-8. Text is measured first and then decoded straight into the
// BSTR, so a text costs one allocation.
size_t Utf16Length(const xmlChar* s) {
  size_t n = 0;
  for (; s && *s; ++s) {
    if ((*s & 0xC0) != 0x80) n += *s >= 0xF0 ? 2 : 1;
  }
  return n;
}

// Decodes the UTF-8 bytes [s, end) into `out` and returns the end of what was written: never
// more wide characters than bytes.
WCHAR* DecodeUtf8(const xmlChar* s, const xmlChar* end, WCHAR* out) {
  while (s < end) {
    const unsigned c = *s++;
    if (c < 0x80) {
      *out++ = static_cast<WCHAR>(c);
      continue;
    }
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    unsigned cp = c & (0x3F >> extra);
    for (int i = 0; i < extra && s < end && (*s & 0xC0) == 0x80; ++i) cp = (cp << 6) | (*s++ & 0x3F);
    out = PutCodePoint(cp, extra == 3, out);
  }
  return out;
}

WCHAR* DecodeUtf8(const xmlChar* s, WCHAR* out) {
  return s == nullptr ? out : DecodeUtf8(s, s + std::strlen(reinterpret_cast<const char*>(s)), out);
}

ptrdiff_t TranscodeUtf16(const WCHAR* s, size_t n, char* out) {
  char* p = out;
  size_t i = 0;
  while (i < n) {
    // Markup is mostly ASCII: copy runs of it without further tests.
    const size_t run = AsciiPrefix(s + i, n - i);
    for (size_t k = 0; k < run; ++k) p[k] = static_cast<char>(s[i + k]);
    p += run;
    i += run;
    if (i >= n) break;
    unsigned c = s[i];
    if (c >= 0xD800 && c < 0xE000) {
      if (c >= 0xDC00 || i + 1 >= n || s[i + 1] < 0xDC00 || s[i + 1] >= 0xE000) return -1;
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
      *p++ = static_cast<char>(0xF0 | (c >> 18));
      *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x800) {
      *p++ = static_cast<char>(0xC0 | (c >> 6));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *p++ = static_cast<char>(0xE0 | (c >> 12));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    ++i;
  }
  return p - out;
}

// The encoding to force on a UTF-8 text. Text that libxml2 itself takes for UTF-8 (as its first
// bytes tell) is read as it stands: forcing the encoding would only copy it once more through a
// converter. The declaration is ignored either way.
const char* ForcedEncoding(const char* utf8, size_t bytes) {
  if (bytes < 4) return "UTF-8";
  const xmlCharEncoding detected = xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(utf8), 4);
  return detected == XML_CHAR_ENCODING_NONE || detected == XML_CHAR_ENCODING_UTF8 ? nullptr : "UTF-8";
}

xmlDocPtr ParseTree(const char* utf8, size_t bytes) {
  if (bytes == 0 || bytes > static_cast<size_t>(INT_MAX)) return nullptr;
  xmlSetStructuredErrorFunc(nullptr, IgnoreXmlError);
  thread_local ParserCache cache;
  xmlParserCtxtPtr ctxt = cache.Get();
  if (ctxt == nullptr) return nullptr;
  // The tree is only read, never changed, so small texts may be stored compactly.
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, utf8, static_cast<int>(bytes), nullptr, ForcedEncoding(utf8, bytes),
                                    kParseOptions | XML_PARSE_COMPACT);
  cache.Trim();
  if (doc != nullptr && xmlDocGetRootElement(doc) == nullptr) {
    xmlFreeDoc(doc);
    doc = nullptr;
  }
  return doc;
}

void IgnoreXmlError(void*, xmlErrorPtr) {}

}  // namespace pal::xml
