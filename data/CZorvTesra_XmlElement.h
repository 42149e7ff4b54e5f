// Base of the response document's element objects. Each element class copies the attributes and
// child texts it needs out of the document as it is read, and owns the objects made for its child
// elements; nothing of the document is kept once the read has ended.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pal/types.h"

class PalXmlAttributes;
class ElementReading;

// The element an object is read from, at its start tag: its attributes, and the reading that
// takes the object's child rules for the children still to come (ParseNode).
class XmlNodeRef {
 public:
  XmlNodeRef(const PalXmlAttributes& attributes, ElementReading& reading)
      : m_attributes(attributes), m_reading(reading) {}
  const PalXmlAttributes& attributes() const { return m_attributes; }
  ElementReading& reading() const { return m_reading; }

 private:
  const PalXmlAttributes& m_attributes;
  ElementReading& m_reading;
};

class CZorvTesra_XmlElement {
 public:
  CZorvTesra_XmlElement() = default;
  CZorvTesra_XmlElement(const CZorvTesra_XmlElement&) = delete;
  CZorvTesra_XmlElement& operator=(const CZorvTesra_XmlElement&) = delete;
  virtual ~CZorvTesra_XmlElement() = default;

  // Reads the element's attributes from `node` and names the children it reads. A container
  // (an element with child rules) that turns out to have no child node at all is dropped by the
  // reading once its end is reached.
  virtual BOOL Parse(XmlNodeRef node);

  // Reads a whole document into `root`, the object of its document element, building the objects
  // below it as the text is read: UTF-8 text as it stands, or wide text. FALSE when the text does
  // not parse or the document element is dropped (then `root` holds what was read so far and is
  // discarded). Throws TooLarge for a document beyond the limits below.
  static BOOL ReadDocument(CZorvTesra_XmlElement& root, const char* utf8, size_t bytes);
  static BOOL ReadDocument(CZorvTesra_XmlElement& root, const WCHAR* text, size_t chars);

  // The element's whole text content, handed in by the parent once the element has been read. Only the
  // elements that keep their own text store it.
  virtual void SetOwnText(std::u16string text) {}

  // No page comes near these: the screens show a hundred rows at most and cut their lists long
  // before 10,000 pixels. A document beyond them is refused as a whole (Parse throws TooLarge).
  static constexpr size_t kMaxItemsPerSet = 5000;
  static constexpr size_t kMaxItemsPerDocument = 50000;
  struct TooLarge {};

  // While one is alive on this thread, every object and text kept in a list counts against
  // kMaxItemsPerDocument.
  class DocumentBudget {
   public:
    DocumentBudget();
    ~DocumentBudget();
    DocumentBudget(const DocumentBudget&) = delete;
    DocumentBudget& operator=(const DocumentBudget&) = delete;

   private:
    size_t m_saved;
  };

 protected:
  using ElementPtr = std::unique_ptr<CZorvTesra_XmlElement>;
  using ElementList = std::vector<ElementPtr>;
  using TextList = std::vector<std::u16string>;

  struct AttributeRule {
    std::string_view name;
    std::u16string* target;
    bool decoded;  // percent-decoded before it is stored
  };

  // One child name and what a child of that name fills. A text field keeps the last child's
  // text; a text list gets one entry per child; an object field or list gets a parsed object
  // (an object field keeps the last one). "iodparam" fills a text and an object at once.
  friend class ElementReading;
  struct ChildRule {
    std::string_view name;
    std::u16string* text = nullptr;
    TextList* texts = nullptr;
    bool blankForEmpty = false;  // a text list entry that is empty is stored as one blank
    ElementPtr (*create)() = nullptr;
    bool ownText = false;  // the created object receives the child's text content
    ElementPtr* single = nullptr;
    ElementList* list = nullptr;
  };

  // The common reading pattern: attributes first (when `readsAttributes`), then, when child rules
  // are given, every child node in order, matched by base name exactly and case-sensitively; the
  // first rule whose name is equal decides, unmatched children are ignored. The children come
  // after Parse has returned: the rules are kept by the reading until the element's end.
  BOOL ParseNode(XmlNodeRef node, bool readsAttributes, std::span<const AttributeRule> attributes,
                 std::span<const ChildRule> children);

  template <class T>
  static ElementPtr Make() {
    return std::make_unique<T>();
  }
  template <class T>
  static const T* ItemAt(const ElementList& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? static_cast<const T*>(list[index].get())
                                                                  : nullptr;
  }
  static const WCHAR* TextAt(const TextList& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index].c_str() : nullptr;
  }
  static int CountOf(const ElementList& list) { return static_cast<int>(list.size()); }
  static int CountOf(const TextList& list) { return static_cast<int>(list.size()); }
};
