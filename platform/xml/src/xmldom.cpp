// The DOM-shaped interface over libxml2. Every wrapper object keeps the parsed document alive
// through a shared holder, so objects may be released in any order; the libxml2 tree is freed
// with the last of them.
#include "pal/xmldom.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "pal/wstr.h"

const CLSID CLSID_DOMDocument = {
    0x2933BF90, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID IID_IXMLDOMNode = {0x2933BF80, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID IID_IXMLDOMDocument = {
    0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID IID_IXMLDOMNodeList = {
    0x2933BF82, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID IID_IXMLDOMNamedNodeMap = {
    0x2933BF83, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID IID_IXMLDOMElement = {0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

namespace {

const IID kIID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// Live DOM objects, counted per thread so that making and dropping the many short-lived node
// objects costs no locked instruction. A thread's count goes below zero when it releases objects
// another thread made; only the sum over all threads means anything. Counters are never freed,
// so the counts of threads that have ended still add up.
struct LiveCounter {
  std::atomic<long> count{0};
};
std::mutex g_countersMutex;
std::vector<LiveCounter*>& AllCounters() {
  static auto* counters = new std::vector<LiveCounter*>();
  return *counters;
}
// Initial-exec: the library is loaded with the program, and the counter is then reached without
// a call.
__attribute__((tls_model("initial-exec"))) thread_local LiveCounter* t_liveCounter = nullptr;

LiveCounter* RegisterThreadCounter() {
  auto* counter = new LiveCounter();
  std::lock_guard<std::mutex> lock(g_countersMutex);
  AllCounters().push_back(counter);
  return counter;
}

void CountLive(long delta) {
  LiveCounter* counter = t_liveCounter;
  if (counter == nullptr) counter = t_liveCounter = RegisterThreadCounter();
  // Only this thread writes its counter.
  counter->count.store(counter->count.load(std::memory_order_relaxed) + delta, std::memory_order_release);
}

// ---- text ------------------------------------------------------------------------------------

// Length of the leading run of ASCII characters among the first n, four at a time.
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

HRESULT StringOf(const xmlChar* s, BSTR* out);

HRESULT TextOf(const xmlNode* children, BSTR* out) {
  // Most elements hold a single text.
  if (children != nullptr && children->next == nullptr &&
      (children->type == XML_TEXT_NODE || children->type == XML_CDATA_SECTION_NODE)) {
    return StringOf(children->content, out);
  }
  size_t n = 0;
  auto measure = [&n](const xmlChar* s) { n += Utf16Length(s); };
  ForEachText(children, measure);
  *out = SysAllocStringLen(nullptr, static_cast<UINT>(n));
  if (*out == nullptr) return E_OUTOFMEMORY;
  WCHAR* p = *out;
  auto fill = [&p](const xmlChar* s) { p = DecodeUtf8(s, p); };
  ForEachText(children, fill);
  return S_OK;
}

HRESULT StringOf(const xmlChar* s, size_t bytes, BSTR* out) {
  // Texts are mostly ASCII: then the byte count is the length and the copy a plain widening.
  if (PalAsciiPrefix(s, bytes) == bytes) {
    *out = SysAllocStringLen(nullptr, static_cast<UINT>(bytes));
    if (*out == nullptr) return E_OUTOFMEMORY;
    for (size_t i = 0; i < bytes; ++i) (*out)[i] = s[i];
    return S_OK;
  }
  *out = SysAllocStringLen(nullptr, static_cast<UINT>(Utf16Length(s)));
  if (*out == nullptr) return E_OUTOFMEMORY;
  DecodeUtf8(s, *out);
  return S_OK;
}

HRESULT StringOf(const xmlChar* s, BSTR* out) {
  return StringOf(s, s ? std::strlen(reinterpret_cast<const char*>(s)) : 0, out);
}

// Exact comparison of a libxml2 name with a wide name.
bool SameName(const xmlChar* a, const WCHAR* w, size_t n) {
  size_t i = 0;
  for (; a[i] != 0 && a[i] < 0x80; ++i) {  // names are nearly always ASCII
    if (i >= n || a[i] != w[i]) return false;
  }
  if (a[i] == 0) return i == n;
  if (Utf16Length(a) != n) return false;
  std::vector<WCHAR> small(n + 2);
  DecodeUtf8(a, small.data());
  return std::memcmp(small.data(), w, n * sizeof(WCHAR)) == 0;
}

// ---- objects ---------------------------------------------------------------------------------

// The parsed tree, shared by the document object and every object made from it; the tree is
// freed with the last of them. All objects of one document are used on the thread that loaded it
// (the platform's apartment rule for this class), so counting needs no locked instructions.
class DocRef {
 public:
  DocRef() = default;
  // Takes ownership of a parsed tree; empty (and the tree freed) when memory runs out.
  static DocRef Adopt(xmlDocPtr doc) {
    DocRef ref;
    ref.holder_ = new (std::nothrow) Holder{doc, 1};
    if (ref.holder_ == nullptr) xmlFreeDoc(doc);
    return ref;
  }
  DocRef(const DocRef& other) : holder_(other.holder_) {
    if (holder_) ++holder_->refs;
  }
  DocRef(DocRef&& other) noexcept : holder_(other.holder_) { other.holder_ = nullptr; }
  DocRef& operator=(DocRef other) noexcept {
    std::swap(holder_, other.holder_);
    return *this;
  }
  ~DocRef() { reset(); }
  void reset() {
    if (holder_ && --holder_->refs == 0) {
      xmlFreeDoc(holder_->doc);
      delete holder_;
    }
    holder_ = nullptr;
  }
  explicit operator bool() const { return holder_ != nullptr; }
  xmlDocPtr doc() const { return holder_ ? holder_->doc : nullptr; }

 private:
  struct Holder {
    xmlDocPtr doc;
    long refs;
  };
  Holder* holder_ = nullptr;
};

template <class Iface>
class ComObject : public Iface {
 public:
  ComObject() { CountLive(1); }
  virtual ~ComObject() { CountLive(-1); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  // Counted without locked instructions: see DocRef.
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  HRESULT Answer(bool match, void** out) {
    if (!match) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = this;
    AddRef();
    return S_OK;
  }

 private:
  ULONG refs_ = 1;
};

IXMLDOMNode* WrapNode(const DocRef& doc, xmlNodePtr node);

class NodeList final : public ComObject<IXMLDOMNodeList> {
 public:
  NodeList(DocRef doc, xmlNodePtr parent)
      : doc_(std::move(doc)), first_(parent ? parent->children : nullptr) {
    for (xmlNodePtr c = first_; c; c = c->next) ++length_;
    cursor_ = first_;
  }
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    return Answer(SameGuid(riid, kIID_IUnknown) || SameGuid(riid, IID_IXMLDOMNodeList), out);
  }
  HRESULT get_length(LONG* length) override {
    if (!length) return E_POINTER;
    *length = length_;
    return S_OK;
  }
  HRESULT get_item(LONG index, IXMLDOMNode** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    if (index < 0 || index >= length_) return S_FALSE;
    // Children are nearly always fetched in order: walk on from the last one fetched.
    if (index < cursorIndex_) {
      cursor_ = first_;
      cursorIndex_ = 0;
    }
    for (; cursorIndex_ < index; ++cursorIndex_) cursor_ = cursor_->next;
    *item = WrapNode(doc_, cursor_);
    return *item ? S_OK : E_OUTOFMEMORY;
  }

 private:
  DocRef doc_;
  xmlNodePtr first_;
  LONG length_ = 0;
  xmlNodePtr cursor_ = nullptr;
  LONG cursorIndex_ = 0;
};

class AttributeMap final : public ComObject<IXMLDOMNamedNodeMap> {
 public:
  AttributeMap(DocRef doc, xmlNodePtr element) : doc_(std::move(doc)), element_(element) {}
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    return Answer(SameGuid(riid, kIID_IUnknown) || SameGuid(riid, IID_IXMLDOMNamedNodeMap), out);
  }
  HRESULT get_length(LONG* length) override {
    if (!length) return E_POINTER;
    LONG n = 0;
    for (xmlAttrPtr a = element_->properties; a; a = a->next) ++n;
    *length = n;
    return S_OK;
  }
  HRESULT getNamedItem(BSTR name, IXMLDOMNode** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    if (!name) return E_INVALIDARG;
    const size_t n = SysStringLen(name);
    for (xmlAttrPtr a = element_->properties; a; a = a->next) {
      if (a->ns == nullptr && a->name && SameName(a->name, name, n)) {
        *item = WrapNode(doc_, reinterpret_cast<xmlNodePtr>(a));
        return *item ? S_OK : E_OUTOFMEMORY;
      }
    }
    return S_FALSE;
  }

 private:
  DocRef doc_;
  xmlNodePtr element_;
};

// Node operations shared by plain nodes and the document.
template <class Iface>
class NodeBase : public ComObject<Iface> {
 public:
  HRESULT get_nodeType(DOMNodeType* type) override {
    if (!type) return E_POINTER;
    const xmlNodePtr n = Node();
    if (!n) {
      *type = NODE_DOCUMENT;
      return S_OK;
    }
    switch (n->type) {
      case XML_ELEMENT_NODE:
        *type = NODE_ELEMENT;
        break;
      case XML_ATTRIBUTE_NODE:
        *type = NODE_ATTRIBUTE;
        break;
      case XML_TEXT_NODE:
        *type = NODE_TEXT;
        break;
      case XML_CDATA_SECTION_NODE:
        *type = NODE_CDATA_SECTION;
        break;
      case XML_ENTITY_REF_NODE:
        *type = NODE_ENTITY_REFERENCE;
        break;
      case XML_PI_NODE:
        *type = NODE_PROCESSING_INSTRUCTION;
        break;
      case XML_COMMENT_NODE:
        *type = NODE_COMMENT;
        break;
      case XML_DOCUMENT_NODE:
        *type = NODE_DOCUMENT;
        break;
      case XML_DTD_NODE:
        *type = NODE_DOCUMENT_TYPE;
        break;
      default:
        *type = NODE_INVALID;
        break;
    }
    return S_OK;
  }

  HRESULT get_baseName(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    const xmlNodePtr n = Node();
    if (!n || (n->type != XML_ELEMENT_NODE && n->type != XML_ATTRIBUTE_NODE) || !n->name) return S_FALSE;
    // With a declared prefix libxml2 already keeps the local name; an undeclared prefix stays
    // part of the name, so cut it here (one pass finds both the cut and the end).
    const xmlChar* local = n->name;
    const xmlChar* end = n->name;
    for (; *end; ++end) {
      if (*end == ':' && n->ns == nullptr) local = end + 1;
    }
    return StringOf(local, static_cast<size_t>(end - local), name);
  }

  HRESULT get_text(BSTR* text) override {
    if (!text) return E_POINTER;
    const xmlNodePtr n = Node();
    if (n == nullptr) return StringOf(nullptr, text);
    switch (n->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        return StringOf(n->content, text);
      default:
        return TextOf(n->children, text);
    }
  }

  HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) override {
    if (!attributes) return E_POINTER;
    *attributes = nullptr;
    const xmlNodePtr n = Node();
    if (!n || n->type != XML_ELEMENT_NODE) return S_FALSE;
    *attributes = new (std::nothrow) AttributeMap(Doc(), n);
    return *attributes ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT get_childNodes(IXMLDOMNodeList** children) override {
    if (!children) return E_POINTER;
    const xmlNodePtr n = Node();
    // Attributes hold their value as text children; as in the DOM they list none here.
    const bool hasList = n && n->type != XML_ATTRIBUTE_NODE;
    *children = new (std::nothrow) NodeList(Doc(), hasList ? n : nullptr);
    return *children ? S_OK : E_OUTOFMEMORY;
  }

 protected:
  virtual xmlNodePtr Node() const = 0;
  virtual DocRef Doc() const = 0;
};

class DomNode final : public NodeBase<IXMLDOMElement> {
 public:
  DomNode(DocRef doc, xmlNodePtr node) : doc_(std::move(doc)), node_(node) {}
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    const bool element = node_->type == XML_ELEMENT_NODE && SameGuid(riid, IID_IXMLDOMElement);
    return Answer(SameGuid(riid, kIID_IUnknown) || SameGuid(riid, IID_IXMLDOMNode) || element, out);
  }

 protected:
  xmlNodePtr Node() const override { return node_; }
  DocRef Doc() const override { return doc_; }

 private:
  DocRef doc_;
  xmlNodePtr node_;
};

IXMLDOMNode* WrapNode(const DocRef& doc, xmlNodePtr node) { return new (std::nothrow) DomNode(doc, node); }

// UTF-16 to UTF-8 into `out`, which holds at least 3 bytes per character; returns the bytes
// written, or -1 on an unpaired surrogate.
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

void IgnoreXmlError(void*, xmlErrorPtr) {}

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

// The encoding to force on a UTF-8 text. Text that libxml2 itself takes for UTF-8 (as its first
// bytes tell) is read as it stands: forcing the encoding would only copy it once more through a
// converter. The declaration is ignored either way.
const char* ForcedEncoding(const char* utf8, size_t bytes) {
  if (bytes < 4) return "UTF-8";
  const xmlCharEncoding detected = xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(utf8), 4);
  return detected == XML_CHAR_ENCODING_NONE || detected == XML_CHAR_ENCODING_UTF8 ? nullptr : "UTF-8";
}

// The tree of a UTF-8 text whatever its declaration names, or null when it does not parse or has
// no document element.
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

class DomDocument final : public NodeBase<IXMLDOMDocument> {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    return Answer(SameGuid(riid, kIID_IUnknown) || SameGuid(riid, IID_IXMLDOMNode) ||
                      SameGuid(riid, IID_IXMLDOMDocument),
                  out);
  }

  // Loading always completes inside loadXML.
  HRESULT put_async(VARIANT_BOOL) override { return S_OK; }

  HRESULT loadXML(BSTR text, VARIANT_BOOL* isSuccessful) override {
    if (isSuccessful) *isSuccessful = VARIANT_FALSE;
    doc_.reset();
    const size_t chars = text ? SysStringLen(text) : 0;
    if (chars == 0 || chars > static_cast<size_t>(INT_MAX) / 3) return S_FALSE;
    // The wide text is UTF-16 whatever its declaration names. libxml2's own UTF-16 reader is
    // markedly slower than its UTF-8 path, so the text is transcoded here and handed over as
    // UTF-8 with the declared encoding ignored; an unpaired surrogate does not parse.
    std::unique_ptr<char[]> utf8(new (std::nothrow) char[chars * 3]);
    if (!utf8) return E_OUTOFMEMORY;
    const ptrdiff_t bytes = TranscodeUtf16(text, chars, utf8.get());
    if (bytes < 0) return S_FALSE;
    return LoadUtf8(utf8.get(), static_cast<size_t>(bytes), isSuccessful);
  }

  // The parse itself, from UTF-8 text whatever its declaration names.
  HRESULT LoadUtf8(const char* utf8, size_t bytes, VARIANT_BOOL* isSuccessful) {
    if (isSuccessful) *isSuccessful = VARIANT_FALSE;
    doc_.reset();
    xmlDocPtr doc = ParseTree(utf8, bytes);
    if (doc == nullptr) return S_FALSE;
    doc_ = DocRef::Adopt(doc);
    if (!doc_) return E_OUTOFMEMORY;
    if (isSuccessful) *isSuccessful = VARIANT_TRUE;
    return S_OK;
  }

  HRESULT get_documentElement(IXMLDOMElement** element) override {
    if (!element) return E_POINTER;
    *element = nullptr;
    xmlNodePtr root = doc_ ? xmlDocGetRootElement(doc_.doc()) : nullptr;
    if (!root) return S_FALSE;
    *element = new (std::nothrow) DomNode(doc_, root);
    return *element ? S_OK : E_OUTOFMEMORY;
  }

 protected:
  xmlNodePtr Node() const override { return doc_ ? reinterpret_cast<xmlNodePtr>(doc_.doc()) : nullptr; }
  DocRef Doc() const override { return doc_; }

 private:
  DocRef doc_;
};

HRESULT CreateDomDocument(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto* doc = new (std::nothrow) DomDocument();
  if (!doc) return E_OUTOFMEMORY;
  const HRESULT hr = doc->QueryInterface(riid, out);
  doc->Release();
  return hr;
}

// The class is available as soon as the library is loaded.
const bool g_registered = (PalXmlRegisterClasses(), true);

}  // namespace

namespace {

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

HRESULT PalXmlLoadUtf8(IXMLDOMDocument* document, const char* text, size_t bytes, VARIANT_BOOL* isSuccessful) {
  if (isSuccessful) *isSuccessful = VARIANT_FALSE;
  auto* own = dynamic_cast<DomDocument*>(document);
  if (own == nullptr) return E_NOINTERFACE;
  return own->LoadUtf8(text, bytes, isSuccessful);
}

void PalXmlRegisterClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    PalRegisterComClass(CLSID_DOMDocument, &CreateDomDocument);
  });
}

long PalXmlLiveObjectCount() {
  std::lock_guard<std::mutex> lock(g_countersMutex);
  long total = 0;
  for (const LiveCounter* counter : AllCounters()) total += counter->count.load(std::memory_order_acquire);
  return total;
}
