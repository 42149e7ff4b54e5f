#include "CZorvTesra_XmlElement.h"

#include <mutex>
#include <unordered_map>

#include "CZorvTesra_TextConverter.h"
#include "pal/com.h"
#include "pal/xmldom.h"

namespace {

// Owns one COM reference for the length of a scope.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() {
    if (p_) p_->Release();
  }
  T** operator&() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const char16_t* s) : s_(SysAllocString(s)) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(s_); }
  BSTR* operator&() { return &s_; }
  BSTR get() const { return s_; }
  std::u16string str() const { return s_ ? std::u16string(s_, SysStringLen(s_)) : std::u16string(); }
  // Exact, case-sensitive comparison; a missing name equals nothing.
  bool Equals(const char16_t* name) const {
    if (!s_) return false;
    const size_t n = SysStringLen(s_);
    return std::u16string_view(s_, n) == std::u16string_view(name);
  }

 private:
  BSTR s_ = nullptr;
};

// Attribute names are asked for on every element; each is made into a BSTR once.
BSTR InternedName(const char16_t* name) {
  static std::mutex lock;
  static std::unordered_map<const char16_t*, BSTR>* names = new std::unordered_map<const char16_t*, BSTR>();
  std::lock_guard<std::mutex> guard(lock);
  BSTR& entry = (*names)[name];
  if (entry == nullptr) entry = SysAllocString(name);
  return entry;
}

std::u16string NodeText(IXMLDOMNode* node) {
  Bstr text;
  if (FAILED(node->get_text(&text))) return std::u16string();
  return text.str();
}

}  // namespace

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
      if (FAILED(map->getNamedItem(InternedName(rule.name), &attribute)) || attribute.get() == nullptr) continue;
      std::u16string value = NodeText(attribute.get());
      *rule.target = rule.decoded ? CZorvTesra_TextConverter().UrlDecode(value) : std::move(value);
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
        rule->list->push_back(std::move(object));
      }
    }
  }
  return TRUE;
}
