// The XML loader: the platform's DOM over libxml2, walked the way the document model walks it,
// then the document model and every page record built from the same text. Every DOM object
// obtained is released again (the live-object count returns to where it was).
#include <string>

#include "CZorvTesra_ProtocolParser.h"
#include "CZorvTesra_TextConverter.h"
#include "fuzz_util.h"
#include "page_records.h"
#include "pal/com.h"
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
      if (document.p->get_documentElement(&root.p) == S_OK && root.p) {
        fuzzutil::Check(loaded == VARIANT_TRUE, "a document element without a successful load");
        Walk(root.p, 0);
      }
    }
  }

  {
    CZorvTesra_ProtocolParser parser;
    if (parser.loadXML(wide.c_str())) fuzzutil::StoreInEveryRecord(parser);
  }
  fuzzutil::Check(PalXmlLiveObjectCount() == liveBefore, "DOM objects left alive");
  return 0;
}
