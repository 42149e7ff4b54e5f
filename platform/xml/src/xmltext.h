// Text conversion and parsing shared by the document objects and the reading without a tree.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cstddef>

#include "pal/types.h"

namespace pal::xml {

// Length of the leading run of ASCII characters among the first n, four at a time.
size_t AsciiPrefix(const WCHAR* s, size_t n);
// Wide length of a well-formed UTF-8 text (a four-byte sequence counts two).
size_t Utf16Length(const xmlChar* s);

// Writes one code point: as a surrogate pair for a four-byte sequence (a code point beyond the
// first plane), else as one wide character.
inline WCHAR* PutCodePoint(unsigned cp, bool pair, WCHAR* out) {
  if (pair) {
    cp -= 0x10000;
    *out++ = static_cast<WCHAR>(0xD800 + ((cp >> 10) & 0x3FF));
    *out++ = static_cast<WCHAR>(0xDC00 + (cp & 0x3FF));
  } else {
    *out++ = static_cast<WCHAR>(cp);
  }
  return out;
}

// Decodes the UTF-8 bytes [s, end) into `out` and returns the end of what was written: never
// more wide characters than bytes. The second form reads to the text's NUL (nothing for null).
WCHAR* DecodeUtf8(const xmlChar* s, const xmlChar* end, WCHAR* out);
WCHAR* DecodeUtf8(const xmlChar* s, WCHAR* out);

// Calls f(content) for every text of a node list and its descendants in document order. Entity
// references are not expanded (the parser never substitutes entities), comments and processing
// instructions do not count. libxml2 limits nesting depth, so the recursion is bounded.
template <class F>
void ForEachText(const xmlNode* node, F& f) {
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      f(node->content);
    } else if (node->type == XML_ELEMENT_NODE) {
      ForEachText(node->children, f);
    }
  }
}

// UTF-16 to UTF-8 into `out`, which holds at least 3 bytes per character; returns the bytes
// written, or -1 on an unpaired surrogate.
ptrdiff_t TranscodeUtf16(const WCHAR* s, size_t n, char* out);

void IgnoreXmlError(void*, xmlErrorPtr);

// What every parse of a document refuses: a network fetch, and (by libxml2's own limits) nesting
// deeper than 256 elements, texts and names beyond their size limits, and entities that expand
// out of proportion. Entities are never substituted. Errors are not reported.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;

// A parser context kept per thread between documents; dropped once its name dictionary has
// grown large (names from many different documents) or a parse was cut short.
struct ParserCache {
  xmlParserCtxtPtr ctxt = nullptr;
  ParserCache() = default;
  ParserCache(const ParserCache&) = delete;
  ParserCache& operator=(const ParserCache&) = delete;
  ~ParserCache() { Drop(); }
  xmlParserCtxtPtr Get() {
    if (ctxt == nullptr) ctxt = xmlNewParserCtxt();
    return ctxt;
  }
  void Drop() {
    if (ctxt) xmlFreeParserCtxt(ctxt);
    ctxt = nullptr;
  }
  void Trim() {
    if (ctxt != nullptr && ctxt->dict != nullptr && xmlDictSize(ctxt->dict) > 4096) Drop();
  }
};

// The encoding to force on a UTF-8 text: null where libxml2 itself takes it for UTF-8.
const char* ForcedEncoding(const char* utf8, size_t bytes);

// The tree of a UTF-8 text whatever its declaration names, or null when it does not parse or has
// no document element.
xmlDocPtr ParseTree(const char* utf8, size_t bytes);

}  // namespace pal::xml
