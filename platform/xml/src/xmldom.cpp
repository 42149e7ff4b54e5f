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
#include "xmltext.h"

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

using namespace pal::xml;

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
