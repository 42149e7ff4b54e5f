// The XML loader: the platform's DOM over libxml2, walked node by node; the reader that hands the
// same text over without a tree, which must tell exactly what the walk tells (elements, attribute
// values, texts and other child nodes, in order) and give the same verdict; then the document
// model and every page record built from the same text. Every DOM object obtained is released
// again (the live-object count returns to where it was).
#include <cstring>
#include <string>

#include "CZorvTesra_ProtocolParser.h"
#include "CZorvTesra_TextConverter.h"
#include "fuzz_util.h"
#include "page_records.h"
#include "pal/com.h"
#include "pal/wstr.h"
#include "pal/xmldom.h"

namespace {

template <class T>
struct Ref {
  T* p = nullptr;
  ~Ref() {
    if (p) p->Release();
  }
};

void FreeString(BSTR s) {
  if (s) SysFreeString(s);
}

// What a document tells, as one text: "<name a=v ...>" per element with the values of the
// attributes below, "T:text" per run of text (pieces joined), "O" per other child node, "</>".
const char* const kAttributeNames[] = {"id", "name", "param", "uparam", "a", "y:id", "Name"};

std::u16string Wide(const char* ascii) { return std::u16string(ascii, ascii + std::strlen(ascii)); }

class EventLog final : public PalXmlContentHandler {
 public:
  std::u16string log;
  void StartElement(std::string_view name, const PalXmlAttributes& attributes) override {
    std::u16string wide;
    PalXmlAppendUtf8(name.data(), name.size(), wide);
    std::u16string values;
    for (const char* key : kAttributeNames) {
      std::u16string value = u"unchanged";
      if (attributes.Find(key, value)) {
        values += u" " + Wide(key) + u"=" + value;
      } else {
        fuzzutil::Check(value == u"unchanged", "an attribute that is not there changed the output");
      }
    }
    Add(u"<" + wide + values + u">");
  }
  void Text(const char* utf8, size_t bytes) override {
    if (!inText_) log += u"T:";
    inText_ = true;
    PalXmlAppendUtf8(utf8, bytes, log);
  }
  void OtherNode() override { Add(u"O"); }
  void EndElement() override { Add(u"</>"); }
  void Add(const std::u16string& event) {
    log += u"\n" + event;
    inText_ = false;
  }

 private:
  bool inText_ = false;
};

void LogDom(IXMLDOMNode* node, EventLog& out);

std::u16string TextOf(IXMLDOMNode* node) {
  BSTR text = nullptr;
  node->get_text(&text);
  std::u16string out = text ? std::u16string(text, SysStringLen(text)) : std::u16string();
  FreeString(text);
  return out;
}

void LogDom(IXMLDOMNode* element, EventLog& out) {
  BSTR name = nullptr;
  element->get_baseName(&name);
  std::u16string log = u"<" + std::u16string(name ? name : u"");
  FreeString(name);
  Ref<IXMLDOMNamedNodeMap> attributes;
  element->get_attributes(&attributes.p);
  for (const char* key : kAttributeNames) {
    BSTR k = SysAllocString(Wide(key).c_str());
    Ref<IXMLDOMNode> attribute;
    if (attributes.p && attributes.p->getNamedItem(k, &attribute.p) == S_OK && attribute.p)
      log += u" " + Wide(key) + u"=" + TextOf(attribute.p);
    SysFreeString(k);
  }
  out.Add(log + u">");
  Ref<IXMLDOMNodeList> children;
  element->get_childNodes(&children.p);
  LONG count = 0;
  if (children.p) children.p->get_length(&count);
  for (LONG i = 0; i < count; ++i) {
    Ref<IXMLDOMNode> child;
    if (children.p->get_item(i, &child.p) != S_OK || !child.p) continue;
    DOMNodeType type = NODE_INVALID;
    child.p->get_nodeType(&type);
    if (type == NODE_ELEMENT) {
      LogDom(child.p, out);
    } else if (type == NODE_TEXT || type == NODE_CDATA_SECTION) {
      const std::u16string text = TextOf(child.p);
      out.Text(WStrToUtf8(text).c_str(), WStrToUtf8(text).size());
    } else {
      out.OtherNode();
    }
  }
  out.EndElement();
}

void Walk(IXMLDOMNode* node, int depth) {
  if (depth > 200) return;  // deeper than any page; libxml2 limits nesting itself
  DOMNodeType type = NODE_INVALID;
  node->get_nodeType(&type);
  BSTR name = nullptr;
  node->get_baseName(&name);
  FreeString(name);
  BSTR text = nullptr;
  node->get_text(&text);
  FreeString(text);
  Ref<IXMLDOMNamedNodeMap> attributes;
  if (node->get_attributes(&attributes.p) == S_OK && attributes.p) {
    LONG count = 0;
    attributes.p->get_length(&count);
    for (const char16_t* wanted : {u"id", u"name", u"param", u"type", u"value"}) {
      BSTR key = SysAllocString(wanted);
      Ref<IXMLDOMNode> attribute;
      if (attributes.p->getNamedItem(key, &attribute.p) == S_OK && attribute.p) {
        BSTR value = nullptr;
        attribute.p->get_text(&value);
        FreeString(value);
      }
      SysFreeString(key);
    }
  }
  Ref<IXMLDOMNodeList> children;
  if (node->get_childNodes(&children.p) != S_OK || !children.p) return;
  LONG count = 0;
  children.p->get_length(&count);
  for (LONG i = 0; i < count; ++i) {
    Ref<IXMLDOMNode> child;
    if (children.p->get_item(i, &child.p) == S_OK && child.p) Walk(child.p, depth + 1);
  }
  Ref<IXMLDOMNode> past;
  fuzzutil::Check(children.p->get_item(count, &past.p) != S_OK && past.p == nullptr,
                  "an item past the end of a node list");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  PalXmlRegisterClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const long liveBefore = PalXmlLiveObjectCount();
  // The bytes are read as the page document's UTF-8, as the parser reads an XML part.
  std::string utf8(reinterpret_cast<const char*>(data), size);
  std::u16string wide(size + 1, u'\0');
  const unsigned written = CZorvTesra_TextConverter().Utf8ToUnicode(
      utf8.c_str(), wide.data(), static_cast<unsigned>(wide.size() * 2));
  wide.resize(written / 2);

  {
    Ref<IXMLDOMDocument> document;
    if (SUCCEEDED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                   reinterpret_cast<void**>(&document.p))) &&
        document.p) {
      document.p->put_async(VARIANT_FALSE);
      BSTR source = SysAllocString(wide.c_str());
      VARIANT_BOOL loaded = VARIANT_FALSE;
      document.p->loadXML(source, &loaded);
      SysFreeString(source);
      Ref<IXMLDOMElement> root;
      EventLog fromTree;
      if (document.p->get_documentElement(&root.p) == S_OK && root.p) {
        fuzzutil::Check(loaded == VARIANT_TRUE, "a document element without a successful load");
        Walk(root.p, 0);
        LogDom(root.p, fromTree);
      }
      EventLog fromReader;
      const bool read = PalXmlReadWide(wide.c_str(), wide.size(), fromReader);
      fuzzutil::Check(read == (loaded == VARIANT_TRUE), "the reader and the load disagree on the verdict");
      fuzzutil::Check(!read || fromReader.log == fromTree.log,
                      "the reader tells another document than the tree");
    }
  }

  {
    CZorvTesra_ProtocolParser parser;
    if (parser.loadXML(wide.c_str())) fuzzutil::StoreInEveryRecord(parser);
  }
  fuzzutil::Check(PalXmlLiveObjectCount() == liveBefore, "DOM objects left alive");
  return 0;
}
