#include "CZorvTesra_XmlElement.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "CZorvTesra_TextConverter.h"
#include "pal/xmldom.h"

namespace {

// Items still allowed in the document being read; unlimited outside a DocumentBudget.
thread_local size_t g_itemsLeft = SIZE_MAX;

// One more item for a list that holds `count` already.
void CountItem(size_t count) {
  if (count >= CZorvTesra_XmlElement::kMaxItemsPerSet || g_itemsLeft == 0)
    throw CZorvTesra_XmlElement::TooLarge();
  if (g_itemsLeft != SIZE_MAX) --g_itemsLeft;
}

}  // namespace

CZorvTesra_XmlElement::DocumentBudget::DocumentBudget() : m_saved(g_itemsLeft) {
  g_itemsLeft = kMaxItemsPerDocument;
}

CZorvTesra_XmlElement::DocumentBudget::~DocumentBudget() { g_itemsLeft = m_saved; }

BOOL CZorvTesra_XmlElement::Parse(XmlNodeRef) { return TRUE; }

CZorvTesra_XmlElement::~CZorvTesra_XmlElement() = default;

XmlDocumentStore::~XmlDocumentStore() {
  while (m_last != nullptr) {
    Block* previous = m_last->previous;
    ::operator delete(m_last);
    m_last = previous;
  }
}

void* XmlDocumentStore::AllocateInNewBlock(size_t bytes, size_t alignment) {
  // A block as large as everything kept so far (a small first one for a small document), and
  // never smaller than what is asked for: a page takes two or three blocks.
  constexpr size_t kFirstBlock = 8 * 1024;
  constexpr size_t kLargestBlock = 256 * 1024;
  const size_t size = std::max(bytes + alignment, std::clamp(m_kept, kFirstBlock, kLargestBlock));
  auto* block = static_cast<Block*>(::operator new(sizeof(Block) + size));
  block->previous = m_last;
  block->size = size;
  m_last = block;
  m_kept += size;
  m_next = reinterpret_cast<char*>(block + 1);
  m_end = m_next + size;
  return Allocate(bytes, alignment);
}

XmlText XmlDocumentStore::Store(std::u16string_view text) {
  WCHAR* const copy = ReserveText(text.size());
  std::memcpy(copy, text.data(), text.size() * sizeof(WCHAR));
  return KeepText(copy, text.size());
}

// Builds the objects of a document from the reader's events. Every open element has an entry:
// the object read from it (if any), the object's child rules, and the parent's rule it matched.
// The text of the elements whose text is kept is gathered in one buffer: an element's text is
// everything appended from its start to its end, so nested ones share it.
class ElementReading final : public PalXmlContentHandler {
 public:
  explicit ElementReading(CZorvTesra_XmlElement& root) : m_root(root) {
    // A document read into an object that holds one already is kept beside it.
    if (!root.m_store) root.m_store = std::make_unique<XmlDocumentStore>();
    m_store = root.m_store.get();
  }

  // The text of an attribute named by a rule, as the element keeps it.
  void ReadAttribute(const PalXmlAttributes& attributes, const CZorvTesra_XmlElement::AttributeRule& rule) {
    std::string_view utf8;
    switch (attributes.FindUtf8(rule.name, utf8)) {
      case PalXmlAttributes::Value::Absent:
        return;
      case PalXmlAttributes::Value::Plain: {
        // Decoded (and percent-decoded) straight into the store.
        WCHAR* const wide = m_store->ReserveText(utf8.size());
        size_t chars = PalXmlUtf8ToWide(utf8.data(), utf8.size(), wide);
        if (rule.decoded) chars = CZorvTesra_TextConverter().UrlDecodeInPlace(wide, chars);
        *rule.target = m_store->KeepText(wide, chars);
        return;
      }
      case PalXmlAttributes::Value::Escaped:
        if (!attributes.Find(rule.name, m_scratch)) return;
        if (rule.decoded) CZorvTesra_TextConverter().UrlDecodeInPlace(m_scratch);
        *rule.target = m_store->Store(m_scratch);
        return;
    }
  }

  void SetRules(std::span<const CZorvTesra_XmlElement::ChildRule> rules) {
    m_open[m_depth - 1].rules.assign(rules.begin(), rules.end());
  }
  bool RootKept() const { return m_rootKept; }

  void StartElement(std::string_view name, const PalXmlAttributes& attributes) override {
    if (m_depth == m_open.size()) m_open.emplace_back();
    Open& element = m_open[m_depth];
    Open* parent = m_depth > 0 ? &m_open[m_depth - 1] : nullptr;
    ++m_depth;
    element.owned.reset();
    element.object = nullptr;
    element.rule = nullptr;
    element.rules.clear();
    element.hasChild = false;
    element.keepsText = false;
    if (parent == nullptr) {
      // The root's own name is not examined: its children are read as those of the response.
      element.object = &m_root;
    } else {
      parent->hasChild = true;
      for (const CZorvTesra_XmlElement::ChildRule& rule : parent->rules) {
        if (name.size() == rule.name.size() && name[0] == rule.name[0] && name == rule.name) {
          element.rule = &rule;
          break;
        }
      }
      if (element.rule == nullptr) return;
      // The text is gathered only for a child that is kept; it is the same text either way.
      const CZorvTesra_XmlElement::ChildRule& rule = *element.rule;
      if (rule.text || rule.texts || rule.ownText) {
        element.keepsText = true;
        element.textStart = m_text.size();
        ++m_keepingText;
      }
      if (!rule.create) return;
      element.owned = rule.create(*m_store);
      element.object = element.owned.get();
    }
    element.object->Parse(XmlNodeRef(attributes, *this));
  }

  void Text(const char* utf8, size_t bytes) override {
    if (m_depth > 0) m_open[m_depth - 1].hasChild = true;
    if (m_keepingText > 0) m_text.append(utf8, bytes);
  }

  void OtherNode() override {
    if (m_depth > 0) m_open[m_depth - 1].hasChild = true;
  }

  void EndElement() override {
    Open& element = m_open[--m_depth];
    // A container without any child node is dropped.
    const bool kept = element.object != nullptr && (element.rules.empty() || element.hasChild);
    if (m_depth == 0) {
      m_rootKept = kept;
      return;
    }
    const CZorvTesra_XmlElement::ChildRule* rule = element.rule;
    if (rule == nullptr) return;
    XmlText text;
    if (element.keepsText) {
      const size_t bytes = m_text.size() - element.textStart;
      WCHAR* const wide = m_store->ReserveText(std::max<size_t>(bytes, 1));
      size_t chars = PalXmlUtf8ToWide(m_text.data() + element.textStart, bytes, wide);
      if (chars == 0 && rule->blankForEmpty) wide[chars++] = u' ';
      text = m_store->KeepText(wide, chars);
      // An enclosing element that keeps its text still needs this part of it.
      if (--m_keepingText == 0) m_text.clear();
    }
    if (rule->texts) {
      CountItem(rule->texts->size());
      // Room for a row's cells at once instead of growing one by one.
      if (rule->texts->empty()) rule->texts->reserve(8);
      rule->texts->push_back(text);
    } else if (rule->text) {
      *rule->text = text;  // "iodparam" also makes an object of it
    }
    if (!rule->create) return;
    if (rule->ownText) element.owned->SetOwnText(text);
    if (!kept) return;  // dropped
    if (rule->single) {
      *rule->single = std::move(element.owned);
    } else if (rule->list) {
      CountItem(rule->list->size());
      if (rule->list->empty()) rule->list->reserve(16);
      rule->list->push_back(std::move(element.owned));
    }
  }

 private:
  struct Open {
    CZorvTesra_XmlElement::ElementPtr owned;              // the object made for this element, until its end
    CZorvTesra_XmlElement* object = nullptr;              // the object read from this element, or null
    std::vector<CZorvTesra_XmlElement::ChildRule> rules;  // the object's child rules
    const CZorvTesra_XmlElement::ChildRule* rule = nullptr;  // the parent's rule it matched
    bool hasChild = false;
    bool keepsText = false;
    size_t textStart = 0;
  };

  CZorvTesra_XmlElement& m_root;
  XmlDocumentStore* m_store;
  std::u16string m_scratch;  // an attribute's text on its way into the store
  std::vector<Open> m_open;  // entries beyond the depth are kept for their rule storage
  size_t m_depth = 0;
  std::string m_text;
  int m_keepingText = 0;
  bool m_rootKept = false;
};

BOOL CZorvTesra_XmlElement::ReadDocument(CZorvTesra_XmlElement& root, const char* utf8, size_t bytes) {
  ElementReading reading(root);
  return PalXmlReadUtf8(utf8, bytes, reading) && reading.RootKept();
}

BOOL CZorvTesra_XmlElement::ReadDocument(CZorvTesra_XmlElement& root, const WCHAR* text, size_t chars) {
  ElementReading reading(root);
  return PalXmlReadWide(text, chars, reading) && reading.RootKept();
}

BOOL CZorvTesra_XmlElement::ParseNode(XmlNodeRef node, bool readsAttributes,
                                      std::span<const AttributeRule> attributes,
                                      std::span<const ChildRule> children) {
  if (readsAttributes) {
    for (const AttributeRule& rule : attributes) node.reading().ReadAttribute(node.attributes(), rule);
  }
  if (!children.empty()) node.reading().SetRules(children);
  return TRUE;
}
