#include "CZorvTesra_XmlElement.h"

#include <cstdint>
#include <unordered_map>

#include "CZorvTesra_TextConverter.h"
#include "ComScope.h"
#include "pal/com.h"
#include "pal/xmldom.h"

namespace {

// Attribute names are asked for on every element; each is made into a BSTR once per thread.
BSTR InternedName(const char16_t* name) {
  struct Names {
    std::unordered_map<const char16_t*, BSTR> map;
    ~Names() {
      for (auto& entry : map) SysFreeString(entry.second);
    }
  };
  thread_local Names names;
  BSTR& entry = names.map[name];
  if (entry == nullptr) entry = SysAllocString(name);
  return entry;
}

std::u16string NodeText(IXMLDOMNode* node) {
  Bstr text;
  if (FAILED(node->get_text(&text))) return std::u16string();
  return text.str();
}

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

BOOL CZorvTesra_XmlElement::Parse(IXMLDOMNode*) { return TRUE; }

BOOL CZorvTesra_XmlElement::ParseNode(IXMLDOMNode* node, bool readsAttributes,
                                      std::span<const AttributeRule> attributes,
                                      std::span<const ChildRule> children) {
  if (node == nullptr) return FALSE;
  if (readsAttributes) {
    ComRef<IXMLDOMNamedNodeMap> map;
    if (FAILED(node->get_attributes(&map)) || map.get() == nullptr) return FALSE;
    for (const AttributeRule& rule : attributes) {
      ComRef<IXMLDOMNode> attribute;
      if (FAILED(map->getNamedItem(InternedName(rule.name), &attribute)) || attribute.get() == nullptr)
        continue;
      Bstr value;
      if (FAILED(attribute->get_text(&value))) continue;
      const std::u16string_view text(value.get() ? value.get() : u"", SysStringLen(value.get()));
      if (rule.decoded) {
        *rule.target = CZorvTesra_TextConverter().UrlDecode(text);
      } else {
        rule.target->assign(text);
      }
    }
  }
  if (children.empty()) return TRUE;

  ComRef<IXMLDOMNodeList> list;
  if (FAILED(node->get_childNodes(&list)) || list.get() == nullptr) return FALSE;
  LONG length = 0;
  if (FAILED(list->get_length(&length)) || length < 1) return FALSE;

  for (LONG i = 0; i < length; ++i) {
    ComRef<IXMLDOMNode> child;
    if (FAILED(list->get_item(i, &child)) || child.get() == nullptr) continue;
    Bstr baseName;
    if (FAILED(child->get_baseName(&baseName))) continue;
    const ChildRule* rule = nullptr;
    for (const ChildRule& r : children) {
      if (baseName.Equals(r.name)) {
        rule = &r;
        break;
      }
    }
    if (rule == nullptr) continue;

    // The text is fetched only for a child that is kept; it is the same text either way.
    std::u16string text;
    if (rule->text || rule->texts || rule->ownText) text = NodeText(child.get());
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
      if (!object->Parse(child.get())) continue;  // dropped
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
