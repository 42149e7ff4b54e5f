// Message-map lookup.
#include "pal/afxmsgmap.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The root of every message-map chain: a lone terminator and no base, so a search ends here.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Walks from the most derived map through each base map, and the first match wins, so a derived
// entry overrides its base. Message 0 is refused because 0 ends every entry list.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
  if (message == 0) return nullptr;
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage != 0; ++e) {
      if (e->nMessage == message) return e;
    }
  }
  return nullptr;
}
