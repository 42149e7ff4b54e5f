#include "CZorvTesra_XmlElement.h"

#include <cstdint>
#include <unordered_map>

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

XmlNodeRef::XmlNodeRef(IXMLDOMNode* node) : m_node(node ? PalXmlNodeOf(node) : nullptr) {}

BOOL CZorvTesra_XmlElement::Parse(XmlNodeRef) { return TRUE; }

BOOL CZorvTesra_XmlElement::ParseNode(XmlNodeRef nodeRef, bool readsAttributes,
                                      std::span<const AttributeRule> attributes,
                                      std::span<const ChildRule> children) {
  const PalXmlNode* node = nodeRef.get();
  if (node == nullptr) return FALSE;
  if (readsAttributes) {
    // Only an element has attributes to read.
    if (!PalXmlIsElement(node)) return FALSE;
    for (const AttributeRule& rule : attributes) {
      std::u16string value;
      if (!PalXmlAttribute(node, rule.name, value)) continue;
      if (rule.decoded) {
        *rule.target = CZorvTesra_TextConverter().UrlDecode(value);
      } else {
        *rule.target = std::move(value);
      }
    }
  }
  if (children.empty()) return TRUE;

  const PalXmlNode* first = PalXmlFirstChild(node);
  if (first == nullptr) return FALSE;  // a container without any child node

  for (const PalXmlNode* child = first; child != nullptr; child = PalXmlNextSibling(child)) {
    const ChildRule* rule = nullptr;
    for (const ChildRule& r : children) {
      if (PalXmlBaseNameIs(child, r.name)) {
        rule = &r;
        break;
      }
    }
    if (rule == nullptr) continue;

    // The text is fetched only for a child that is kept; it is the same text either way.
    std::u16string text;
    if (rule->text || rule->texts || rule->ownText) PalXmlText(child, text);
    if (rule->texts) {
      CountItem(rule->texts->size());
      if (rule->blankForEmpty && text.empty()) text.push_back(u' ');
      rule->texts->push_back(std::move(text));
    } else if (rule->text) {
      if (rule->create) {
        *rule->text = text;  // "iodparam" also makes an object
      } else {
        *rule->text = std::move(text);
      }
    }
    if (rule->create) {
      ElementPtr object = rule->create();
      if (rule->ownText) object->SetOwnText(std::move(text));
      if (!object->Parse(XmlNodeRef(child))) continue;  // dropped
      if (rule->single) {
        *rule->single = std::move(object);
      } else if (rule->list) {
        CountItem(rule->list->size());
        rule->list->push_back(std::move(object));
      }
    }
  }
  return TRUE;
}
