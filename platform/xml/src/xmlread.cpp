// Reading a document without building a tree: libxml2's SAX events handed on as elements,
// attributes and texts.
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "pal/wstr.h"
#include "pal/xmldom.h"
#include "xmltext.h"

namespace {

using namespace pal::xml;

// ---- reading without a tree ------------------------------------------------------------------

// Widens the leading ASCII bytes of `s` (at most n) into `out`; returns how many there were.
size_t WidenAscii(const xmlChar* s, size_t n, WCHAR* out) {
  size_t i = 0;
#ifdef __SSE2__
  // Sixteen bytes at a time: stop at the first block holding a byte above 0x7F.
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (_mm_movemask_epi8(bytes) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; i < n && s[i] < 0x80; ++i) out[i] = s[i];
  return i;
}

// Writes `n` bytes of well-formed UTF-8 as wide text into `out`, which has room for `n`
// characters; returns how many were written. Texts are mostly ASCII: that lead goes first.
size_t Utf8ToWide(const xmlChar* s, size_t n, WCHAR* out) {
  const size_t ascii = WidenAscii(s, n, out);
  if (ascii == n) return n;
  return static_cast<size_t>(DecodeUtf8(s + ascii, s + n, out + ascii) - out);
}

// Appends `n` bytes of well-formed UTF-8 as wide text: made as long as the bytes, then cut to
// what they decode to.
void AppendUtf8(const xmlChar* s, size_t n, std::u16string& out) {
  const size_t old = out.size();
  out.resize(old + n);
  out.resize(old + Utf8ToWide(s, n, out.data() + old));
}

void AppendCodePoint(unsigned cp, std::u16string& out) {
  WCHAR wide[2];
  out.append(wide, PutCodePoint(cp, cp >= 0x10000, wide));
}

// An attribute value as the tree keeps it. libxml2 hands an escaped '&' over as "&#38;" and an
// entity it does not substitute as "&name;"; the tree turns character references back into text
// and makes a reference node (which has no text) of the rest.
void AppendAttributeValue(const xmlChar* v, const xmlChar* end, std::u16string& out) {
  while (v < end) {
    const auto* amp = static_cast<const xmlChar*>(std::memchr(v, '&', static_cast<size_t>(end - v)));
    const auto* semi =
        amp ? static_cast<const xmlChar*>(std::memchr(amp, ';', static_cast<size_t>(end - amp))) : nullptr;
    if (semi == nullptr) {
      AppendUtf8(v, static_cast<size_t>(end - v), out);
      return;
    }
    AppendUtf8(v, static_cast<size_t>(amp - v), out);
    if (amp + 1 < semi && amp[1] == '#') {
      const bool hex = amp + 2 < semi && amp[2] == 'x';
      unsigned cp = 0;
      for (const xmlChar* d = amp + (hex ? 3 : 2); d < semi && cp <= 0x10FFFF; ++d) {
        const unsigned digit = *d >= '0' && *d <= '9'                     ? *d - '0'
                               : (*d | 0x20) >= 'a' && (*d | 0x20) <= 'f' ? (*d | 0x20) - 'a' + 10
                                                                          : 99;
        if (digit >= (hex ? 16u : 10u)) {
          cp = 0;
          break;
        }
        cp = cp * (hex ? 16 : 10) + digit;
      }
      if (cp != 0 && cp <= 0x10FFFF) AppendCodePoint(cp, out);
    } else {
      const std::string_view name(reinterpret_cast<const char*>(amp + 1),
                                  static_cast<size_t>(semi - amp - 1));
      static constexpr std::pair<std::string_view, char16_t> kPredefined[] = {
          {"lt", u'<'}, {"gt", u'>'}, {"amp", u'&'}, {"apos", u'\''}, {"quot", u'"'}};
      for (const auto& [entity, c] : kPredefined)
        if (name == entity) out.push_back(c);
    }
    v = semi + 1;
  }
}

// The base name of an element or attribute libxml2 reports as `localname` in namespace `uri`:
// without a namespace, an undeclared prefix is part of the name and is cut off as get_baseName does.
std::string_view BaseName(const xmlChar* localname, const xmlChar* uri) {
  std::string_view name(reinterpret_cast<const char*>(localname));
  if (uri == nullptr) {
    const size_t colon = name.rfind(':');
    if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
  }
  return name;
}

std::string_view View(const xmlChar* s) { return std::string_view(reinterpret_cast<const char*>(s)); }

// The attributes of a start tag as libxml2's SAX2 reader hands them over: five pointers each
// (local name, prefix, namespace, value, value end).
class SaxAttributes final : public PalXmlAttributes {
 public:
  SaxAttributes(const xmlChar** attributes, int count) : attributes_(attributes), count_(count) {}
  bool Find(std::string_view name, std::u16string& out) const override {
    const xmlChar* const* a = Lookup(name);
    if (a == nullptr) return false;
    out.clear();
    AppendAttributeValue(a[3], a[4], out);
    return true;
  }
  Value FindUtf8(std::string_view name, std::string_view& utf8) const override {
    const xmlChar* const* a = Lookup(name);
    if (a == nullptr) return Value::Absent;
    // Only a reference ('&') makes the text differ from the bytes as they stand.
    const auto bytes = static_cast<size_t>(a[4] - a[3]);
    if (std::memchr(a[3], '&', bytes) != nullptr) return Value::Escaped;
    utf8 = std::string_view(reinterpret_cast<const char*>(a[3]), bytes);
    return Value::Plain;
  }

 private:
  // The five pointers of the attribute `name`, or null.
  const xmlChar* const* Lookup(std::string_view name) const {
    // No attribute name is empty or holds a NUL.
    if (name.empty() || name.find('\0') != std::string_view::npos) return nullptr;
    for (int i = 0; i < count_; ++i) {
      const xmlChar* const* a = attributes_ + 5 * i;
      // An attribute in a namespace is not found by a plain name; one with an undeclared prefix
      // keeps the prefix in its name.
      if (a[2] != nullptr) continue;
      if (a[1] == nullptr) {
        // Compared in place, the name's end included (equal bytes up to the length mean the
        // attribute's name is at least that long). Most names differ in their first byte already.
        const char* local = reinterpret_cast<const char*>(a[0]);
        if (local[0] != name[0] || std::strncmp(local, name.data(), name.size()) != 0 || local[name.size()] != 0)
          continue;
      } else {
        const std::string_view prefix = View(a[1]);
        if (name.size() <= prefix.size() || name[prefix.size()] != ':' || !name.starts_with(prefix) ||
            name.substr(prefix.size() + 1) != View(a[0]))
          continue;
      }
      return a;
    }
    return nullptr;
  }

  const xmlChar** attributes_;
  int count_;
};

// The attributes of an element of a parsed tree.
class TreeAttributes final : public PalXmlAttributes {
 public:
  explicit TreeAttributes(const xmlNode* element) : element_(element) {}
  // The tree keeps a value as text and reference nodes: its text always comes from Find.
  Value FindUtf8(std::string_view name, std::string_view&) const override {
    return Lookup(name) != nullptr ? Value::Escaped : Value::Absent;
  }
  bool Find(std::string_view name, std::u16string& out) const override {
    const xmlAttr* a = Lookup(name);
    if (a == nullptr) return false;
    out.clear();
    auto append = [&out](const xmlChar* s) {
      if (s) AppendUtf8(s, std::strlen(reinterpret_cast<const char*>(s)), out);
    };
    ForEachText(a->children, append);
    return true;
  }

 private:
  const xmlAttr* Lookup(std::string_view name) const {
    for (const xmlAttr* a = element_->properties; a; a = a->next) {
      if (a->ns == nullptr && a->name && View(a->name) == name) return a;
    }
    return nullptr;
  }

  const xmlNode* element_;
};

// Hands a parsed tree's element over as the reader would. libxml2 limits nesting depth, so the
// recursion is bounded.
void EmitTree(const xmlNode* element, PalXmlContentHandler& handler) {
  // The tree keeps an undeclared prefix in the name, as the reader reports it.
  std::string_view name(reinterpret_cast<const char*>(element->name ? element->name : BAD_CAST ""));
  if (element->ns == nullptr && name.rfind(':') != std::string_view::npos)
    name.remove_prefix(name.rfind(':') + 1);
  handler.StartElement(name, TreeAttributes(element));
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    switch (child->type) {
      case XML_ELEMENT_NODE:
        EmitTree(child, handler);
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        handler.Text(reinterpret_cast<const char*>(child->content),
                     child->content ? std::strlen(reinterpret_cast<const char*>(child->content)) : 0);
        break;
      default:
        handler.OtherNode();
        break;
    }
  }
  handler.EndElement();
}

// One read through libxml2's SAX2 interface. The callbacks answer only to the context of the
// read (entity contents would be parsed in contexts of their own; a document that declares any
// is read through the tree instead).
struct SaxRead {
  xmlParserCtxtPtr ctxt = nullptr;
  PalXmlContentHandler* handler = nullptr;
  int depth = 0;       // elements open
  size_t textRun = 0;  // bytes of the text node being joined
  bool sawRoot = false;
  bool hasDocumentType = false;  // read through the tree instead
  bool tooLarge = false;         // a text node beyond libxml2's limit
  std::exception_ptr error;      // thrown by the handler
  bool Stopped() const { return hasDocumentType || tooLarge || error != nullptr; }
};
// Initial-exec: the library is loaded with the program, and every callback reaches the read
// without a call.
__attribute__((tls_model("initial-exec"))) thread_local SaxRead* t_read = nullptr;

SaxRead* ReadOf(void* ctx) {
  SaxRead* read = t_read;
  return read != nullptr && ctx == read->ctxt && !read->Stopped() ? read : nullptr;
}

template <class F>
void Deliver(SaxRead* read, F&& f) {
  try {
    f(*read->handler);
  } catch (...) {
    read->error = std::current_exception();
    xmlStopParser(read->ctxt);
  }
}

void SaxStartElement(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri, int,
                     const xmlChar**, int attributeCount, int defaulted, const xmlChar** attributes) {
  SaxRead* read = ReadOf(ctx);
  if (read == nullptr) return;
  ++read->depth;
  read->sawRoot = true;
  read->textRun = 0;
  // Defaulted attributes come from a document type, which this read never has.
  const SaxAttributes map(attributes, attributeCount - defaulted);
  Deliver(read, [&](PalXmlContentHandler& h) { h.StartElement(BaseName(localname, uri), map); });
}

void SaxEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  SaxRead* read = ReadOf(ctx);
  if (read == nullptr || read->depth == 0) return;
  --read->depth;
  read->textRun = 0;
  Deliver(read, [](PalXmlContentHandler& h) { h.EndElement(); });
}

void SaxCharacters(void* ctx, const xmlChar* text, int length) {
  SaxRead* read = ReadOf(ctx);
  if (read == nullptr || read->depth == 0) return;
  // The tree joins a run of text into one node and refuses one beyond this size.
  read->textRun += static_cast<size_t>(length);
  if (read->textRun > XML_MAX_TEXT_LENGTH) {
    read->tooLarge = true;
    xmlStopParser(read->ctxt);
    return;
  }
  Deliver(read, [&](PalXmlContentHandler& h) {
    h.Text(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
  });
}

void SaxCdata(void* ctx, const xmlChar* text, int length) {
  SaxRead* read = ReadOf(ctx);
  if (read == nullptr || read->depth == 0) return;
  read->textRun = 0;
  Deliver(read, [&](PalXmlContentHandler& h) {
    h.Text(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
  });
}

void SaxOtherNode(SaxRead* read) {
  if (read == nullptr || read->depth == 0) return;
  read->textRun = 0;
  Deliver(read, [](PalXmlContentHandler& h) { h.OtherNode(); });
}
void SaxComment(void* ctx, const xmlChar*) { SaxOtherNode(ReadOf(ctx)); }
void SaxProcessingInstruction(void* ctx, const xmlChar*, const xmlChar*) { SaxOtherNode(ReadOf(ctx)); }
void SaxReference(void* ctx, const xmlChar*) { SaxOtherNode(ReadOf(ctx)); }

void SaxDocumentType(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  SaxRead* read = ReadOf(ctx);
  if (read == nullptr) return;
  read->hasDocumentType = true;
  xmlStopParser(read->ctxt);
}

xmlSAXHandler MakeSaxHandler() {
  xmlSAXHandler h{};
  h.initialized = XML_SAX2_MAGIC;
  h.startElementNs = SaxStartElement;
  h.endElementNs = SaxEndElement;
  // Blank text is text like any other (the same callback, so libxml2 does not tell them apart).
  h.characters = SaxCharacters;
  h.ignorableWhitespace = SaxCharacters;
  h.cdataBlock = SaxCdata;
  h.comment = SaxComment;
  h.processingInstruction = SaxProcessingInstruction;
  h.reference = SaxReference;
  h.internalSubset = SaxDocumentType;
  return h;
}

}  // namespace

bool PalXmlReadUtf8(const char* text, size_t bytes, PalXmlContentHandler& handler) {
  if (text == nullptr || bytes == 0 || bytes > static_cast<size_t>(INT_MAX)) return false;
  xmlSetStructuredErrorFunc(nullptr, IgnoreXmlError);
  thread_local ParserCache threadCache;
  // A read started from a handler of another read gets a context of its own.
  ParserCache ownCache;
  ParserCache& cache = t_read == nullptr ? threadCache : ownCache;
  xmlParserCtxtPtr ctxt = cache.Get();
  if (ctxt == nullptr) return false;
  static const xmlSAXHandler kHandler = MakeSaxHandler();
  *ctxt->sax = kHandler;
  ctxt->userData = ctxt;

  SaxRead read;
  read.ctxt = ctxt;
  read.handler = &handler;
  SaxRead* const outer = t_read;
  t_read = &read;
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, text, static_cast<int>(bytes), nullptr, ForcedEncoding(text, bytes),
                                    kParseOptions);
  t_read = outer;
  const bool wellFormed = ctxt->wellFormed != 0;
  if (doc != nullptr) xmlFreeDoc(doc);  // the SAX handler builds none; nothing may stay behind
  if (read.Stopped()) {
    cache.Drop();
  } else {
    cache.Trim();
  }
  if (read.error) std::rethrow_exception(read.error);
  if (read.hasDocumentType) {
    // A document type may declare entities and attribute defaults: the tree handles them.
    xmlDocPtr tree = ParseTree(text, bytes);
    if (tree == nullptr) return false;
    struct FreeTree {
      xmlDocPtr doc;
      ~FreeTree() { xmlFreeDoc(doc); }
    } owner{tree};
    EmitTree(xmlDocGetRootElement(tree), handler);
    return true;
  }
  return wellFormed && !read.tooLarge && read.sawRoot;
}

bool PalXmlReadWide(const WCHAR* text, size_t chars, PalXmlContentHandler& handler) {
  if (text == nullptr || chars == 0 || chars > static_cast<size_t>(INT_MAX) / 3) return false;
  std::unique_ptr<char[]> utf8(new char[chars * 3]);
  const ptrdiff_t bytes = TranscodeUtf16(text, chars, utf8.get());
  if (bytes < 0) return false;
  return PalXmlReadUtf8(utf8.get(), static_cast<size_t>(bytes), handler);
}

void PalXmlAppendUtf8(const char* utf8, size_t bytes, std::u16string& out) {
  AppendUtf8(reinterpret_cast<const xmlChar*>(utf8), bytes, out);
}

size_t PalXmlUtf8ToWide(const char* utf8, size_t bytes, WCHAR* out) {
  return Utf8ToWide(reinterpret_cast<const xmlChar*>(utf8), bytes, out);
}

