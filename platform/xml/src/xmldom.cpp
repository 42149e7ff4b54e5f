// The DOM-shaped interface over libxml2. Every wrapper object keeps the parsed document alive
// through a shared holder, so objects may be released in any order; the libxml2 tree is freed
// with the last of them.
#include "pal/xmldom.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "wide text is handed to libxml2 as UTF-16LE");

const CLSID CLSID_DOMDocument = {0x2933BF90, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID IID_IXMLDOMNode = {0x2933BF80, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID IID_IXMLDOMDocument = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID IID_IXMLDOMNodeList = {0x2933BF82, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID IID_IXMLDOMNamedNodeMap = {0x2933BF83, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID IID_IXMLDOMElement = {0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

namespace {

const IID kIID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

std::atomic<long> g_liveObjects{0};

// ---- text ------------------------------------------------------------------------------------

// libxml2 hands out well-formed UTF-8; append it as UTF-16.
void AppendUtf8(std::u16string& out, const xmlChar* s) {
  if (s == nullptr) return;
  const unsigned char* p = s;
  while (*p) {
    unsigned c = *p;
    if (c < 0x80) {
      out.push_back(static_cast<char16_t>(c));
      ++p;
      continue;
    }
    unsigned cp;
    int extra;
    if (c >= 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else {
      cp = c & 0x1F;
      extra = 1;
    }
    ++p;
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) cp = (cp << 6) | (*p & 0x3F);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
}

std::string ToUtf8(const WCHAR* s, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    unsigned c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Text of a node and all its descendants in document order. Entity references are not expanded
// (the parser never substitutes entities), comments and processing instructions do not count.
// libxml2 limits nesting depth, so the recursion is bounded.
void CollectText(std::u16string& out, const xmlNode* node) {
  for (; node != nullptr; node = node->next) {
    switch (node->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        AppendUtf8(out, node->content);
        break;
      case XML_ELEMENT_NODE:
        CollectText(out, node->children);
        break;
      default:
        break;
    }
  }
}

HRESULT ReturnBstr(const std::u16string& s, BSTR* out) {
  *out = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// ---- objects ---------------------------------------------------------------------------------

struct DocHolder {
  explicit DocHolder(xmlDocPtr d) : doc(d) {}
  ~DocHolder() { xmlFreeDoc(doc); }
  DocHolder(const DocHolder&) = delete;
  DocHolder& operator=(const DocHolder&) = delete;
  xmlDocPtr doc;
};
using DocRef = std::shared_ptr<DocHolder>;

template <class Iface>
class ComObject : public Iface {
 public:
  ComObject() { ++g_liveObjects; }
  virtual ~ComObject() { --g_liveObjects; }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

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
  std::atomic<ULONG> refs_{1};
};

IXMLDOMNode* WrapNode(const DocRef& doc, xmlNodePtr node);

class NodeList final : public ComObject<IXMLDOMNodeList> {
 public:
  NodeList(DocRef doc, xmlNodePtr parent) : doc_(std::move(doc)) {
    for (xmlNodePtr c = parent ? parent->children : nullptr; c; c = c->next) items_.push_back(c);
  }
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    return Answer(SameGuid(riid, kIID_IUnknown) || SameGuid(riid, IID_IXMLDOMNodeList), out);
  }
  HRESULT get_length(LONG* length) override {
    if (!length) return E_POINTER;
    *length = static_cast<LONG>(items_.size());
    return S_OK;
  }
  HRESULT get_item(LONG index, IXMLDOMNode** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return S_FALSE;
    *item = WrapNode(doc_, items_[index]);
    return *item ? S_OK : E_OUTOFMEMORY;
  }

 private:
  DocRef doc_;
  std::vector<xmlNodePtr> items_;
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
    const std::string wanted = ToUtf8(name, SysStringLen(name));
    for (xmlAttrPtr a = element_->properties; a; a = a->next) {
      if (a->ns == nullptr && a->name && std::strlen(reinterpret_cast<const char*>(a->name)) == wanted.size() &&
          std::memcmp(a->name, wanted.data(), wanted.size()) == 0) {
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
      case XML_ELEMENT_NODE: *type = NODE_ELEMENT; break;
      case XML_ATTRIBUTE_NODE: *type = NODE_ATTRIBUTE; break;
      case XML_TEXT_NODE: *type = NODE_TEXT; break;
      case XML_CDATA_SECTION_NODE: *type = NODE_CDATA_SECTION; break;
      case XML_ENTITY_REF_NODE: *type = NODE_ENTITY_REFERENCE; break;
      case XML_PI_NODE: *type = NODE_PROCESSING_INSTRUCTION; break;
      case XML_COMMENT_NODE: *type = NODE_COMMENT; break;
      case XML_DOCUMENT_NODE: *type = NODE_DOCUMENT; break;
      case XML_DTD_NODE: *type = NODE_DOCUMENT_TYPE; break;
      default: *type = NODE_INVALID; break;
    }
    return S_OK;
  }

  HRESULT get_baseName(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    const xmlNodePtr n = Node();
    if (!n || (n->type != XML_ELEMENT_NODE && n->type != XML_ATTRIBUTE_NODE) || !n->name) return S_FALSE;
    const char* local = reinterpret_cast<const char*>(n->name);
    // With a declared prefix libxml2 already keeps the local name; an undeclared prefix stays
    // part of the name, so cut it here.
    if (n->ns == nullptr) {
      if (const char* colon = std::strrchr(local, ':')) local = colon + 1;
    }
    std::u16string s;
    AppendUtf8(s, reinterpret_cast<const xmlChar*>(local));
    return ReturnBstr(s, name);
  }

  HRESULT get_text(BSTR* text) override {
    if (!text) return E_POINTER;
    std::u16string s;
    const xmlNodePtr n = Node();
    if (n) {
      switch (n->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
          AppendUtf8(s, n->content);
          break;
        default:
          CollectText(s, n->children);
          break;
      }
    }
    return ReturnBstr(s, text);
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

void IgnoreXmlError(void*, xmlErrorPtr) {}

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
    if (chars == 0 || chars > static_cast<size_t>(INT_MAX) / 2) return S_FALSE;
    xmlSetStructuredErrorFunc(nullptr, IgnoreXmlError);
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc = xmlReadMemory(reinterpret_cast<const char*>(text), static_cast<int>(chars * 2), nullptr,
                                  "UTF-16LE", options);
    if (doc == nullptr) return S_FALSE;
    if (xmlDocGetRootElement(doc) == nullptr) {
      xmlFreeDoc(doc);
      return S_FALSE;
    }
    doc_ = std::make_shared<DocHolder>(doc);
    if (isSuccessful) *isSuccessful = VARIANT_TRUE;
    return S_OK;
  }

  HRESULT get_documentElement(IXMLDOMElement** element) override {
    if (!element) return E_POINTER;
    *element = nullptr;
    xmlNodePtr root = doc_ ? xmlDocGetRootElement(doc_->doc) : nullptr;
    if (!root) return S_FALSE;
    *element = new (std::nothrow) DomNode(doc_, root);
    return *element ? S_OK : E_OUTOFMEMORY;
  }

 protected:
  xmlNodePtr Node() const override { return doc_ ? reinterpret_cast<xmlNodePtr>(doc_->doc) : nullptr; }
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

void PalXmlRegisterClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    PalRegisterComClass(CLSID_DOMDocument, &CreateDomDocument);
  });
}

long PalXmlLiveObjectCount() { return g_liveObjects.load(); }
