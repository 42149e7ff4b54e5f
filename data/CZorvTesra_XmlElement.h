// Base of the response document's element objects. Each element class copies the attributes and
// child texts it needs out of the document as it is read, and owns the objects made for its child
// elements; nothing of the document is kept once the read has ended.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pal/types.h"

class PalXmlAttributes;
class ElementReading;
class XmlDocumentStore;

// A text of the document as an element keeps it: read-only, NUL-terminated, and stored with the
// document's objects, so it lives exactly as long as they do. Empty when absent.
class XmlText {
 public:
  XmlText() = default;

  const WCHAR* c_str() const { return m_data; }
  const WCHAR* data() const { return m_data; }
  size_t size() const { return m_size; }
  size_t length() const { return m_size; }
  bool empty() const { return m_size == 0; }
  WCHAR operator[](size_t index) const { return m_data[index]; }
  const WCHAR* begin() const { return m_data; }
  const WCHAR* end() const { return m_data + m_size; }

  std::u16string_view view() const { return {m_data, m_size}; }
  operator std::u16string_view() const { return view(); }
  // A copy that outlives the document.
  std::u16string str() const { return std::u16string(m_data, m_size); }

  friend bool operator==(const XmlText& a, std::u16string_view b) { return a.view() == b; }
  friend bool operator==(const XmlText& a, const XmlText& b) { return a.view() == b.view(); }

 private:
  friend class XmlDocumentStore;
  XmlText(const WCHAR* data, size_t size) : m_data(data), m_size(size) {}

  const WCHAR* m_data = u"";
  size_t m_size = 0;
};

// Where a document's objects and texts are kept: blocks taken from the heap as the document is
// read and given back all at once with the document element's object. Nothing is freed one by
// one, so a page costs a handful of allocations instead of one per object and text.
class XmlDocumentStore {
 public:
  XmlDocumentStore() = default;
  XmlDocumentStore(const XmlDocumentStore&) = delete;
  XmlDocumentStore& operator=(const XmlDocumentStore&) = delete;
  ~XmlDocumentStore();

  // `alignment` is a power of two.
  void* Allocate(size_t bytes, size_t alignment) {
    const size_t skip = (alignment - reinterpret_cast<uintptr_t>(m_next) % alignment) % alignment;
    if (static_cast<size_t>(m_end - m_next) < bytes + skip) return AllocateInNewBlock(bytes, alignment);
    char* start = m_next + skip;
    m_next = start + bytes;
    return start;
  }
  XmlText Store(std::u16string_view text);
  // A text written straight into the store: room for `capacity` characters and the NUL, of which
  // KeepText keeps the first `size` (nothing may be allocated in between).
  WCHAR* ReserveText(size_t capacity) {
    return static_cast<WCHAR*>(Allocate((capacity + 1) * sizeof(WCHAR), alignof(WCHAR)));
  }
  XmlText KeepText(WCHAR* text, size_t size) {
    text[size] = 0;
    m_next = reinterpret_cast<char*>(text + size + 1);
    return size == 0 ? XmlText() : XmlText(text, size);
  }

 private:
  void* AllocateInNewBlock(size_t bytes, size_t alignment);

  struct Block {
    Block* previous;
    size_t size;  // usable bytes after the header
  };
  Block* m_last = nullptr;
  char* m_next = nullptr;  // free space of the last block
  char* m_end = nullptr;
  size_t m_kept = 0;  // usable bytes of every block so far
};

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
  virtual ~CZorvTesra_XmlElement();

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
  virtual void SetOwnText(XmlText text) {}

  // No page comes near these: the screens show a hundred rows at most. A document beyond them is refused as a whole (Parse throws TooLarge).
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
  // The objects below the document element live in the document's store: dropping one ends
  // its life, and the store gives its memory back with the document element's object.
  struct EndLife {
    void operator()(CZorvTesra_XmlElement* element) const { element->~CZorvTesra_XmlElement(); }
  };
  using ElementPtr = std::unique_ptr<CZorvTesra_XmlElement, EndLife>;
  using ElementList = std::vector<ElementPtr>;
  using TextList = std::vector<XmlText>;

  struct AttributeRule {
    std::string_view name;
    XmlText* target;
    bool decoded;  // percent-decoded before it is stored
  };

  // One child name and what a child of that name fills. A text field keeps the last child's
  // text; a text list gets one entry per child; an object field or list gets a parsed object
  // (an object field keeps the last one). "iodparam" fills a text and an object at once.
  friend class ElementReading;
  struct ChildRule {
    std::string_view name;
    XmlText* text = nullptr;
    TextList* texts = nullptr;
    bool blankForEmpty = false;  // a text list entry that is empty is stored as one blank
    ElementPtr (*create)(XmlDocumentStore&) = nullptr;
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
  static ElementPtr Make(XmlDocumentStore& store) {
    return ElementPtr(new (store.Allocate(sizeof(T), alignof(T))) T());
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

 private:
  // Set on the object a document was read into: the store of everything read below it. It is
  // given back after the object's own members (and so every object below it) have ended.
  std::unique_ptr<XmlDocumentStore> m_store;
};
