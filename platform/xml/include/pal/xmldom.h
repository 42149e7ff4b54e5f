// The platform's DOM-shaped XML parser, reached through COM: create a document with
// CoCreateInstance(CLSID_DOMDocument, ..., IID_IXMLDOMDocument), load it from a wide string and walk
// it through node, node-list and named-node-map objects. Every object is reference counted; every
// string handed out is a BSTR the caller frees with SysFreeString.
//
// Behaviour worth knowing:
// - A document and every object obtained from it belong to the thread that created the
//   document (apartment-threaded): their reference counts are not safe across threads.
// - loadXML reads the wide text as UTF-16 whatever the declaration names (an unpaired surrogate
//   does not parse). Nothing is fetched from
//   the network or from files, entities are not expanded, and parse errors are silent: the call
//   returns S_FALSE with *isSuccessful VARIANT_FALSE and the document has no element.
// - Whitespace-only text between elements is kept as text nodes; text content keeps whitespace as
//   written.
// - get_baseName gives the local name: "meta" for "x:meta", also when the prefix is undeclared.
//   Text and comment nodes have none (S_FALSE, null).
// - getNamedItem finds an attribute of that exact name without a namespace.
// - get_text concatenates the text of the node and all its descendants (comments excluded).
// - "Not there" answers (no element, no attribute, index out of range) are S_FALSE with null;
//   a null out-pointer is E_POINTER.
#pragma once

#include <string>
#include <string_view>

#include "pal/com.h"
#include "pal/types.h"

typedef short VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

enum DOMNodeType {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_ENTITY = 6,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
  NODE_DOCUMENT_FRAGMENT = 11,
  NODE_NOTATION = 12
};

extern const CLSID CLSID_DOMDocument;
extern const IID IID_IXMLDOMNode;
extern const IID IID_IXMLDOMElement;
extern const IID IID_IXMLDOMDocument;
extern const IID IID_IXMLDOMNodeList;
extern const IID IID_IXMLDOMNamedNodeMap;

struct IXMLDOMNodeList;
struct IXMLDOMNamedNodeMap;

struct IXMLDOMNode : public IUnknown {
  virtual HRESULT get_nodeType(DOMNodeType* type) = 0;
  virtual HRESULT get_baseName(BSTR* name) = 0;
  virtual HRESULT get_text(BSTR* text) = 0;
  virtual HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) = 0;
  virtual HRESULT get_childNodes(IXMLDOMNodeList** children) = 0;
};

struct IXMLDOMElement : public IXMLDOMNode {};

struct IXMLDOMNodeList : public IUnknown {
  virtual HRESULT get_length(LONG* length) = 0;
  virtual HRESULT get_item(LONG index, IXMLDOMNode** item) = 0;
};

struct IXMLDOMNamedNodeMap : public IUnknown {
  virtual HRESULT get_length(LONG* length) = 0;
  virtual HRESULT getNamedItem(BSTR name, IXMLDOMNode** item) = 0;
};

struct IXMLDOMDocument : public IXMLDOMNode {
  virtual HRESULT put_async(VARIANT_BOOL isAsync) = 0;
  virtual HRESULT loadXML(BSTR text, VARIANT_BOOL* isSuccessful) = 0;
  virtual HRESULT get_documentElement(IXMLDOMElement** element) = 0;
};

// Loads a document of this platform's document class from UTF-8 text directly: the same result
// as loadXML with that text decoded to wide characters, without the wide copy. E_NOINTERFACE for
// a document of another class.
HRESULT PalXmlLoadUtf8(IXMLDOMDocument* document, const char* text, size_t bytes, VARIANT_BOOL* isSuccessful);

// ---- reading without a tree ------------------------------------------------------------------
// The response parser only reads a document once, in order: PalXmlRead hands it over as events
// instead of a tree, with the same limits and the same verdict as loading it into a document.

// The attributes of an element, as its map answers for them.
class PalXmlAttributes {
 public:
  // The text of the attribute `name` (UTF-8; getNamedItem, then get_text) into `out`; false, and
  // `out` untouched, when the element has none.
  virtual bool Find(std::string_view name, std::u16string& out) const = 0;

  // The same lookup without a copy where none is needed: Absent; Plain, when the text is the
  // UTF-8 `utf8` as it stands in the document (valid until StartElement returns); or Escaped,
  // when the value holds a reference and Find gives its text.
  enum class Value { Absent, Plain, Escaped };
  virtual Value FindUtf8(std::string_view name, std::string_view& utf8) const = 0;

 protected:
  ~PalXmlAttributes() = default;
};

// What a read hands over, in document order, for the document element and everything inside it
// (nothing outside it). A child node is an element, a text (Text), or a node without text of its
// own (OtherNode: a comment, a processing instruction, an entity reference). What get_text gives
// for an element is the Text of everything between its StartElement and EndElement, joined; a
// text may come in several pieces, and an empty one still counts as a child node.
class PalXmlContentHandler {
 public:
  // `baseName` as get_baseName gives it, in UTF-8.
  virtual void StartElement(std::string_view baseName, const PalXmlAttributes& attributes) = 0;
  virtual void Text(const char* utf8, size_t bytes) = 0;
  virtual void OtherNode() = 0;
  virtual void EndElement() = 0;

 protected:
  ~PalXmlContentHandler() = default;
};

// Reads UTF-8 text (whatever its declaration names) as PalXmlLoadUtf8 would load it; true when
// that load would succeed. The events may already have been handed over when the text turns out
// not to parse. An exception thrown by the handler ends the read and is thrown on from here.
bool PalXmlReadUtf8(const char* text, size_t bytes, PalXmlContentHandler& handler);
// The same for wide text, read as loadXML reads it (an unpaired surrogate does not parse).
bool PalXmlReadWide(const WCHAR* text, size_t chars, PalXmlContentHandler& handler);
// Appends well-formed UTF-8 (as the handler receives it) to `out` as wide text.
void PalXmlAppendUtf8(const char* utf8, size_t bytes, std::u16string& out);
// The same into `out`, which has room for `bytes` characters (UTF-8 never takes fewer bytes than
// characters); returns the number written.
size_t PalXmlUtf8ToWide(const char* utf8, size_t bytes, WCHAR* out);

// Registers the document class with the COM layer. Runs by itself when the library is loaded;
// calling it again does nothing.
void PalXmlRegisterClasses();

// Number of DOM objects (documents, nodes, lists, maps) alive in the process, so tests can check
// that every object obtained was released.
long PalXmlLiveObjectCount();
