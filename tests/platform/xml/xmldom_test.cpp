// The DOM-shaped XML interface: loading from wide text, the node operations the response parser
// relies on, and that every object handed out is released again.
#include "pal/xmldom.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "pal/com.h"

namespace {

// Takes ownership of the BSTR: it copies SysStringLen code units, so embedded nulls are kept, then
// frees it. A null BSTR gives an empty string.
std::u16string Take(BSTR s) {
  std::u16string out = s ? std::u16string(s, SysStringLen(s)) : std::u16string();
  SysFreeString(s);
  return out;
}

// Each test must release every interface it obtains. SetUp records the live DOM object count, and
// TearDown demands the same count again, so one missed Release fails the test.
class XmlDomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Paired with CoUninitialize in TearDown, which runs only after the object count has been
    // checked.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    baseline_ = PalXmlLiveObjectCount();
  }
  void TearDown() override {
    // doc_ is released before the count check; otherwise the document itself would be reported as
    // unreleased.
    if (doc_) doc_->Release();
    EXPECT_EQ(PalXmlLiveObjectCount(), baseline_) << "a DOM object was not released";
    CoUninitialize();
  }

  // Loads `text`; returns loadXML's status.
  HRESULT Load(const std::u16string& text, VARIANT_BOOL* ok = nullptr) {
    // CoCreateInstance writes straight into doc_. A test that loads more than once must therefore
    // release doc_ and set it to null before the next Load.
    EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                               IID_IXMLDOMDocument, reinterpret_cast<void**>(&doc_)),
              S_OK);
    EXPECT_NE(doc_, nullptr);
    // Synchronous loading makes loadXML finish parsing before it returns, so its status and
    // `loaded` already describe the outcome.
    doc_->put_async(VARIANT_FALSE);
    // The explicit length copies every UTF-16 unit, including a lone surrogate, which later tests
    // depend on.
    BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // The tests expect S_OK with VARIANT_TRUE for a parsed text, and S_FALSE with VARIANT_FALSE
    // for one that does not parse.
    const HRESULT hr = doc_->loadXML(b, &loaded);
    SysFreeString(b);
    if (ok) *ok = loaded;
    return hr;
  }

  // The returned element belongs to the caller, who must Release it. It is null when the document
  // has no element.
  IXMLDOMElement* Root() {
    IXMLDOMElement* root = nullptr;
    doc_->get_documentElement(&root);
    return root;
  }

  // Base names of the children ("#" for a node without one) and their texts.
  static std::vector<std::u16string> ChildNames(IXMLDOMNode* node) {
    std::vector<std::u16string> names;
    IXMLDOMNodeList* list = nullptr;
    EXPECT_EQ(node->get_childNodes(&list), S_OK);
    LONG n = 0;
    list->get_length(&n);
    for (LONG i = 0; i < n; ++i) {
      IXMLDOMNode* child = nullptr;
      EXPECT_EQ(list->get_item(i, &child), S_OK);
      BSTR name = nullptr;
      // Comments and text nodes leave the name null, which shows up as "#" in the result.
      child->get_baseName(&name);
      names.push_back(name ? Take(name) : u"#");
      child->Release();
    }
    // The pointer is preset to a non-null value, so the check below proves get_item writes null
    // for an index out of range.
    IXMLDOMNode* none = reinterpret_cast<IXMLDOMNode*>(1);
    // Index n is one past the last child; the answer is S_FALSE, not an error code.
    EXPECT_EQ(list->get_item(n, &none), S_FALSE);
    EXPECT_EQ(none, nullptr);
    list->Release();
    return names;
  }

  // No result is checked here: the index must exist, and the caller owns and must Release the
  // returned node.
  static IXMLDOMNode* Child(IXMLDOMNode* node, LONG index) {
    IXMLDOMNodeList* list = nullptr;
    node->get_childNodes(&list);
    IXMLDOMNode* child = nullptr;
    list->get_item(index, &child);
    list->Release();
    return child;
  }

  static std::u16string Text(IXMLDOMNode* node) {
    BSTR t = nullptr;
    EXPECT_EQ(node->get_text(&t), S_OK);
    return Take(t);
  }

  // Attribute value, or "<none>".
  static std::u16string Attribute(IXMLDOMNode* node, const char16_t* name) {
    // The map is released on every path below, whether the attribute is found or not.
    IXMLDOMNamedNodeMap* map = nullptr;
    EXPECT_EQ(node->get_attributes(&map), S_OK);
    BSTR n = SysAllocString(name);
    IXMLDOMNode* attr = nullptr;
    const HRESULT hr = map->getNamedItem(n, &attr);
    SysFreeString(n);
    std::u16string value = u"<none>";
    if (hr == S_OK) {
      value = Text(attr);
      attr->Release();
    } else {
      // On a miss, getNamedItem must leave the out pointer null, not merely return a status.
      EXPECT_EQ(attr, nullptr);
    }
    map->Release();
    return value;
  }

  IXMLDOMDocument* doc_ = nullptr;
  long baseline_ = 0;
};

TEST_F(XmlDomTest, ChildrenKeepBlankTextAndCommentsAndNamesLoseTheirPrefix) {
  VARIANT_BOOL ok = VARIANT_FALSE;
  // The text mixes CRLF and LF line ends. The newline and two spaces before x:meta become the
  // first child, a blank text node.
  ASSERT_EQ(Load(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                 u"<response xmlns:x=\"urn:x\">\n  <x:meta/><!-- note --><y:meta/>text<data/></response>\r",
                 &ok),
            S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  IXMLDOMElement* root = Root();
  ASSERT_NE(root, nullptr);
  // Declared prefix, comment, undeclared prefix, plain text and an element.
  EXPECT_EQ(ChildNames(root), (std::vector<std::u16string>{u"#", u"meta", u"#", u"meta", u"#", u"data"}));
  BSTR name = nullptr;
  root->get_baseName(&name);
  EXPECT_EQ(Take(name), u"response");
  root->Release();
}

TEST_F(XmlDomTest, TextConcatenatesDescendantsWithoutComments) {
  // The entity &amp; becomes "&", the CDATA content "<b>" stays literal, the comment adds nothing,
  // and surrounding spaces are kept.
  ASSERT_EQ(Load(u"<r><list>A &amp; <noc>NOR</noc><!--x--><![CDATA[<b>]]>  z </list></r>"), S_OK);
  IXMLDOMElement* root = Root();
  IXMLDOMNode* list = Child(root, 0);
  EXPECT_EQ(Text(list), u"A & NOR<b>  z ");
  // The root's only child is list, so both texts agree.
  EXPECT_EQ(Text(root), u"A & NOR<b>  z ");
  list->Release();
  root->Release();
}

TEST_F(XmlDomTest, AttributesAreFoundByExactNameWithoutNamespace) {
  ASSERT_EQ(
      Load(u"<r xmlns:p=\"urn:p\" param=\"a%3Db&amp;c\" p:name=\"ns\" y:id=\"undeclared\" Name=\"caps\"/>"),
      S_OK);
  IXMLDOMElement* root = Root();
  // Only the XML escape is resolved; the percent escape %3D is returned unchanged.
  EXPECT_EQ(Attribute(root, u"param"), u"a%3Db&c");
  EXPECT_EQ(Attribute(root, u"name"), u"<none>");
  EXPECT_EQ(Attribute(root, u"id"), u"<none>");
  EXPECT_EQ(Attribute(root, u"Name"), u"caps");
  EXPECT_EQ(Attribute(root, u"missing"), u"<none>");
  // An element without children still lists an empty child list.
  IXMLDOMNodeList* list = nullptr;
  ASSERT_EQ(root->get_childNodes(&list), S_OK);
  // The count starts at -1, so a get_length that wrote nothing would fail the check.
  LONG n = -1;
  list->get_length(&n);
  EXPECT_EQ(n, 0);
  list->Release();
  root->Release();
}

TEST_F(XmlDomTest, WideTextIsReadAsUtf16WhateverTheDeclarationSays) {
  // loadXML receives the text already as UTF-16, so each declared encoding must yield the same
  // characters.
  for (const char16_t* declaration : {u"UTF-8", u"ISO-8859-1", u"UTF-16"}) {
    ASSERT_EQ(Load(u"<?xml version=\"1.0\" encoding=\"" + std::u16string(declaration) +
                   u"\"?><r a=\"\u00e9\">\u00e9\u20ac\U0001F600</r>"),
              S_OK);
    IXMLDOMElement* root = Root();
    // U+1F600 is a surrogate pair in UTF-16 and must come back as the same two units.
    EXPECT_EQ(Text(root), u"\u00e9\u20ac\U0001F600");
    EXPECT_EQ(Attribute(root, u"a"), u"\u00e9");
    root->Release();
    // The document is released and nulled here, because the next Load overwrites doc_.
    doc_->Release();
    doc_ = nullptr;
  }
  // A lone surrogate is no text.
  EXPECT_EQ(Load(u"<r>" + std::u16string(1, char16_t(0xD800)) + u"</r>"), S_FALSE);
}

TEST_F(XmlDomTest, DocumentsThatDoNotParseLeaveNoElement) {
  // An empty text, an unclosed element, text with no element, mismatched tags, and two root
  // elements.
  const std::u16string cases[] = {u"", u"<r>", u"not xml", u"<a></b>", u"<r/><second/>"};
  for (const auto& text : cases) {
    // Each UTF-16 unit is narrowed to one char; this is readable because every case is ASCII.
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    // Preset to TRUE, so the check proves loadXML writes FALSE.
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(Load(text, &ok), S_FALSE);
    EXPECT_EQ(ok, VARIANT_FALSE);
    IXMLDOMElement* root = reinterpret_cast<IXMLDOMElement*>(1);
    EXPECT_EQ(doc_->get_documentElement(&root), S_FALSE);
    EXPECT_EQ(root, nullptr);
    doc_->Release();
    doc_ = nullptr;
  }
}

// "abc" shows neither reference added text: "in" is not replaced by "inner", and the external file
// is not read.
TEST_F(XmlDomTest, EntitiesAreNeverExpandedOrFetched) {
  ASSERT_EQ(Load(u"<!DOCTYPE r [<!ENTITY ext SYSTEM \"file:///etc/hostname\"><!ENTITY in \"inner\">]>"
                 u"<r>a&ext;b&in;c</r>"),
            S_OK);
  IXMLDOMElement* root = Root();
  EXPECT_EQ(Text(root), u"abc");
  root->Release();
}

TEST_F(XmlDomTest, HostileDocumentsAreRefused) {
  // Deep nesting is refused by the parser's depth limit instead of exhausting the stack.
  std::u16string deep;
  for (int i = 0; i < 100000; ++i) deep += u"<a>";
  // Load still created a document even though parsing failed, so it is released before the next
  // Load.
  EXPECT_EQ(Load(deep), S_FALSE);
  doc_->Release();
  doc_ = nullptr;

  // An exponentially growing entity is refused rather than expanded.
  std::u16string laughs = u"<!DOCTYPE r [<!ENTITY l0 \"ha\">";
  // l0 is "ha", and each li holds ten references to l(i-1). l9 would therefore expand to 10^9
  // copies of "ha", two billion characters.
  for (int i = 1; i < 10; ++i) {
    // A single digit character is built from '0' + i, which works only while i stays below 10.
    const std::u16string prev = u"&l" + std::u16string(1, char16_t(u'0' + i - 1)) + u";";
    laughs += u"<!ENTITY l" + std::u16string(1, char16_t(u'0' + i)) + u" \"";
    for (int k = 0; k < 10; ++k) laughs += prev;
    laughs += u"\">";
  }
  laughs += u"]><r>x&l9;y</r>";
  EXPECT_EQ(Load(laughs), S_FALSE);
}

// The document and root are released first. The child, its attribute map and an attribute taken
// from that map must keep working afterwards.
TEST_F(XmlDomTest, NodesOutliveTheDocumentAndAreReleasedInAnyOrder) {
  ASSERT_EQ(Load(u"<r><a k=\"v\">t</a></r>"), S_OK);
  IXMLDOMElement* root = Root();
  IXMLDOMNode* a = Child(root, 0);
  IXMLDOMNamedNodeMap* map = nullptr;
  a->get_attributes(&map);
  doc_->Release();
  doc_ = nullptr;
  root->Release();
  EXPECT_EQ(Text(a), u"t");  // the tree is still there
  BSTR n = SysAllocString(u"k");
  IXMLDOMNode* attr = nullptr;
  EXPECT_EQ(map->getNamedItem(n, &attr), S_OK);
  SysFreeString(n);
  a->Release();
  map->Release();
  // The attribute is read after both its element and the map that handed it out have been
  // released.
  EXPECT_EQ(Text(attr), u"v");
  attr->Release();
}

TEST_F(XmlDomTest, NullOutPointersAndUnknownClasses) {
  ASSERT_EQ(Load(u"<r/>"), S_OK);
  // A null out pointer is refused with E_POINTER and nothing is written.
  EXPECT_EQ(doc_->get_documentElement(nullptr), E_POINTER);
  const CLSID unknown = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  // Preset to non-null, so the check proves CoCreateInstance nulls its out pointer when the class
  // is not registered.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument, &object),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
}

// What a read hands over, as one text: "<name a=v ...>" per element with the attributes asked
// for below, "T:text" per run of text (pieces joined), "O" per other child node, "</>".
class EventLog final : public PalXmlContentHandler {
 public:
  std::u16string log;
  // Only "a", "id" and "y:id" are asked for; any other attribute leaves no trace in the log.
  void StartElement(std::string_view name, const PalXmlAttributes& attributes) override {
    log += u"<" + std::u16string(name.begin(), name.end());
    for (const char* key : {"a", "id", "y:id"}) {
      std::u16string value;
      if (attributes.Find(key, value))
        log += u" " + std::u16string(key, key + std::strlen(key)) + u"=" + value;
    }
    // Going through Add resets inText_, so text after this element starts a fresh "T:".
    Add(u">");
  }
  // One run of text may arrive in several calls, split around escapes and CDATA. inText_ puts them
  // under a single "T:". For example, "a&amp;b<![CDATA[<c>]]>" logs "T:a&b<c>".
  void Text(const char* utf8, size_t bytes) override {
    if (!inText_) log += u"T:";
    inText_ = true;
    // The UTF-8 bytes are converted and appended to log as UTF-16.
    PalXmlAppendUtf8(utf8, bytes, log);
  }
  void OtherNode() override { Add(u"O"); }
  void EndElement() override { Add(u"</>"); }

 private:
  void Add(const std::u16string& event) {
    log += event;
    inText_ = false;
  }
  bool inText_ = false;
};

TEST(XmlReaderTest, TellsWhatTheTreeHolds) {
  const struct {
    const char* text;
    const char16_t* events;  // null: the text does not parse
  } cases[] = {
      {"<r xmlns:x=\"urn:x\">\n <x:m/><y:m/><!--c--><?pi d?>t</r>", u"<r>T:\n <m></><m></>OOT:t</>"},
      // Attribute values as get_text gives them: escapes resolved, namespaced ones not found by a
      // plain name, an undeclared prefix kept in the name.
      {"<r xmlns:x=\"urn:x\" a=\"1&amp;2&#38;3&lt;&#x20AC;\" x:id=\"ns\" y:id=\"u\"/>",
       u"<r a=1&2&3<\u20AC y:id=u></>"},
      // Texts join across escapes and CDATA; an empty CDATA is still a child node.
      {"<r>a&amp;b<![CDATA[<c>]]>\u00e9\U0001F600<e><![CDATA[]]></e></r>",
       u"<r>T:a&b<c>\u00e9\U0001F600<e>T:</></>"},
      // A document type: entities stay references (no text), never fetched or expanded.
      {"<!DOCTYPE r [<!ENTITY ext SYSTEM \"file:///etc/hostname\"><!ENTITY in \"inner\">"
       "<!ATTLIST r a CDATA \"dflt\">]><r id=\"&in;x\">a&ext;b&in;c</r>",
       u"<r id=x>T:aOT:bOT:c</>"},
      {"<r>&undeclared;</r>", nullptr},
      {"<r><a></r>", nullptr},
      {"<!-- only a comment -->", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EventLog events;
    // The length comes from strlen, so no case may contain an embedded null.
    const bool read = PalXmlReadUtf8(c.text, std::strlen(c.text), events);
    // A case with null events must make the read return false; its log is then not compared.
    EXPECT_EQ(read, c.events != nullptr);
    if (c.events) {
      EXPECT_EQ(events.log, c.events);
    }
  }
}

TEST(XmlReaderTest, AnAttributeIsFoundByItsWholeNameOnly) {
  // What the element's attributes answer to each name asked; null: not found.
  struct Asker final : PalXmlContentHandler {
    std::vector<std::pair<std::string_view, const char16_t*>> cases = {
        {"id", u"1"},  {"idx", u"2"},  {"y:id", u"3"},
        {"i", nullptr}, {"idxy", nullptr}, {"y:i", nullptr}, {"", nullptr},
        {std::string_view("id\0", 3), nullptr}, {std::string_view("i\0x", 3), nullptr},
    };
    int elements = 0;
    // Every name in cases is asked of each element's attributes; elements checks that exactly one
    // element was seen.
    void StartElement(std::string_view, const PalXmlAttributes& attributes) override {
      ++elements;
      for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(std::string(name));
        // The sentinel shows that a failed Find leaves the value untouched.
        std::u16string value = u"untouched";
        const bool found = attributes.Find(name, value);
        EXPECT_EQ(found, expected != nullptr);
        EXPECT_EQ(value, expected ? expected : u"untouched");
      }
    }
    void Text(const char*, size_t) override {}
    void OtherNode() override {}
    void EndElement() override {}
  } asker;
  // idx comes before id, so a lookup that matched by prefix would wrongly return "2" for "id".
  const std::string text = "<r idx=\"2\" y:id=\"3\" id=\"1\"/>";
  EXPECT_TRUE(PalXmlReadUtf8(text.data(), text.size(), asker));
  EXPECT_EQ(asker.elements, 1);
}

TEST(XmlReaderTest, ReadsTheGivenBytesOnlyWhateverFollowsThem) {
  // The page document is a slice of the answer: the read ends at the slice's last byte, neither
  // reading the byte after it (here an unreadable page) nor letting it change the verdict.
  const long pageSize = sysconf(_SC_PAGESIZE);
  // Two pages are mapped, and the second is made unreadable below. Text copied to the very end of
  // the first page makes any read past the given length fault.
  char* const pages = static_cast<char*>(
      mmap(nullptr, 2 * static_cast<size_t>(pageSize), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(mprotect(pages + pageSize, static_cast<size_t>(pageSize), PROT_NONE), 0);
  const struct {
    std::string text;
    bool wellFormed;
  } cases[] = {
      {"<r/>", true},          {"<r a=\"1\">t</r>\r\n", true}, {"<r>t", false},
      {"<r a=\"1", false},    {"<r><!--c", false},             {"<r><![CDATA[x", false},
      {"<r>&amp", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EventLog events;
    // With 4096-byte pages, "<r/>" (4 bytes) starts at offset 4092 and its last byte sits at 4095.
    char* const atEnd = pages + pageSize - c.text.size();
    std::memcpy(atEnd, c.text.data(), c.text.size());
    EXPECT_EQ(PalXmlReadUtf8(atEnd, c.text.size(), events), c.wellFormed);
    // The same bytes followed by the rest of a document that would complete them.
    const std::string followed = c.text + "]]>--></r>";
    EventLog again;
    EXPECT_EQ(PalXmlReadUtf8(followed.data(), c.text.size(), again), c.wellFormed);
  }
  munmap(pages, 2 * static_cast<size_t>(pageSize));
}

TEST(XmlReaderTest, RefusesWhatTheLoadRefuses) {
  EventLog events;
  // A text node beyond libxml2's limit, as the tree refuses it.
  const std::string huge = "<r>" + std::string(10000001, 'a') + "</r>";
  EXPECT_FALSE(PalXmlReadUtf8(huge.data(), huge.size(), events));
  // Nesting beyond libxml2's depth limit, even when every element is closed.
  std::string nested;
  // Every <a> is closed, so only the nesting depth can make this read fail.
  for (int i = 0; i < 300; ++i) nested += "<a>";
  for (int i = 0; i < 300; ++i) nested += "</a>";
  EXPECT_FALSE(PalXmlReadUtf8(nested.data(), nested.size(), events));
  // A lone surrogate in wide text.
  const char16_t lone[] = {u'<', u'r', u'>', 0xD800, u'<', u'/', u'r', u'>'};
  // The length 8 counts UTF-16 units; the array has no terminator.
  EXPECT_FALSE(PalXmlReadWide(lone, 8, events));
}

TEST(XmlReaderTest, AnExceptionOfTheHandlerEndsTheReadAndIsThrownOn) {
  struct Throwing final : PalXmlContentHandler {
    int starts = 0;
    void StartElement(std::string_view, const PalXmlAttributes&) override {
      // The throw happens at the second StartElement, the one for <a>.
      if (++starts == 2) throw std::runtime_error("enough");
    }
    void Text(const char*, size_t) override {}
    void OtherNode() override {}
    void EndElement() override {}
  } handler;
  const std::string text = "<r><a/><b/><c/></r>";
  EXPECT_THROW(PalXmlReadUtf8(text.data(), text.size(), handler), std::runtime_error);
  // starts stays at 2, so no StartElement follows the throw.
  EXPECT_EQ(handler.starts, 2);
  // The next read starts afresh.
  EventLog events;
  // The reader leaves no state behind after the exception, so the same text reads completely.
  EXPECT_TRUE(PalXmlReadUtf8(text.data(), text.size(), events));
  EXPECT_EQ(events.log, u"<r><a></><b></><c></></>");
}

TEST(XmlReaderTest, AHandlerMayReadAnotherDocumentMeanwhile) {
  struct Nesting final : PalXmlContentHandler {
    EventLog outer;
    EventLog inner;
    bool innerRead = false;
    void StartElement(std::string_view name, const PalXmlAttributes& attributes) override {
      if (name == "a") {
        const std::string text = "<x><y/></x>";
        // The inner read runs inside the outer read's callback, before the outer log records <a>.
        innerRead = PalXmlReadUtf8(text.data(), text.size(), inner);
      }
      outer.StartElement(name, attributes);
    }
    void Text(const char* utf8, size_t bytes) override { outer.Text(utf8, bytes); }
    void OtherNode() override { outer.OtherNode(); }
    void EndElement() override { outer.EndElement(); }
  } handler;
  const std::string text = "<r><a/>t<b/></r>";
  EXPECT_TRUE(PalXmlReadUtf8(text.data(), text.size(), handler));
  EXPECT_TRUE(handler.innerRead);
  EXPECT_EQ(handler.inner.log, u"<x><y></></>");
  // The outer log holds no trace of the inner document, and the outer read continues normally
  // after it.
  EXPECT_EQ(handler.outer.log, u"<r><a></>T:t<b></></>");
}

}  // namespace
