// Base of the response document's element objects. Each element class copies the attributes and
// child texts it needs out of a DOM node and owns the objects made for its child elements; no
// element keeps a reference into the DOM once its Parse has returned.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pal/types.h"

struct IXMLDOMNode;
struct PalXmlNode;

// The node an element is read from: given as the document's node object, or reached in the walk
// over the parsed tree (no object is made for each node).
class XmlNodeRef {
 public:
  XmlNodeRef(IXMLDOMNode* node);  // a node object stands for its node
  explicit XmlNodeRef(const PalXmlNode* node) : m_node(node) {}
  const PalXmlNode* get() const { return m_node; }

 private:
  const PalXmlNode* m_node;
};

class CZorvTesra_XmlElement {
 public:
  CZorvTesra_XmlElement() = default;
  CZorvTesra_XmlElement(const CZorvTesra_XmlElement&) = delete;
  CZorvTesra_XmlElement& operator=(const CZorvTesra_XmlElement&) = delete;
  virtual ~CZorvTesra_XmlElement() = default;

  // Reads the element's attributes and children from `node`. FALSE when the element is unusable
  // (no attribute map, or a container without any child node); the caller then drops it.
  virtual BOOL Parse(XmlNodeRef node);

  // The element's whole text content, handed in by the parent before Parse. Only the elements
  // that keep their own text store it.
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
    const char16_t* name;
    std::u16string* target;
    bool decoded;  // percent-decoded before it is stored
  };

  // One child name and what a child of that name fills. A text field keeps the last child's
  // text; a text list gets one entry per child; an object field or list gets a parsed object
  // (an object field keeps the last one). "iodparam" fills a text and an object at once.
  struct ChildRule {
    const char16_t* name;
    std::u16string* text = nullptr;
    TextList* texts = nullptr;
    bool blankForEmpty = false;  // a text list entry that is empty is stored as one blank
    ElementPtr (*create)() = nullptr;
    bool ownText = false;  // the created object receives the child's text content
    ElementPtr* single = nullptr;
    ElementList* list = nullptr;
  };

  // The common reading pattern: attributes first (when `readsAttributes`, the node must offer an
  // attribute map even if no rule is given), then, when child rules are given, every child node
  // in order, matched by base name exactly and case-sensitively; the first rule whose name is
  // equal decides, unmatched children are ignored.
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
