// Message maps: each class lists the messages it handles, and dispatch walks the class's map,
// then its base class's, down to the root. Each entry carries a small adapter, generated where the
// map is written, that unpacks wParam/lParam and calls the class's typed handler; the handler's
// result becomes the message result.
//
//   class CMyWnd : public CWnd {
//    protected:
//     int OnCreate(LPCREATESTRUCT cs);
//     void OnLButtonDown(UINT flags, CPoint point);
//     LRESULT OnRequest(WPARAM wParam, LPARAM lParam);
//     DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//     ON_WM_CREATE()
//     ON_WM_LBUTTONDOWN()
//     ON_MESSAGE(WM_APP + 1, &CMyWnd::OnRequest)
//   END_MESSAGE_MAP()
//
// The ON_WM_* entries (pal/afxwnd.h) call the handler by its usual name (OnCreate, OnPaint, ...)
// on the class that writes the map, so a class may declare the handler itself or inherit it.
#pragma once

#include "pal/afxcore.h"
#include "pal/types.h"

class CCmdTarget;

// Marks a message handler in a class declaration; it expands to nothing.
#define afx_msg

typedef LRESULT (*AFX_MSGTHUNK)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // 0 ends the list
  AFX_MSGTHUNK pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// The root of everything that has a message map (windows and the application object).
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // The first entry for `message` in this object's maps, most derived class first; null if none.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                       \
 protected:                                         \
  static const AFX_MSGMAP* GetThisMessageMap();     \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY entries_[] = {
#define END_MESSAGE_MAP()                                                  \
  { 0, nullptr }                                                           \
  }                                                                        \
  ;                                                                        \
  static const AFX_MSGMAP map_ = {&TheBaseClass::GetThisMessageMap, &entries_[0]}; \
  return &map_;                                                            \
  }

// Any message to a handler LRESULT Handler(WPARAM, LPARAM), named as a member pointer
// (&CMyWnd::OnRequest). Its result is the message result.
#define ON_MESSAGE(message, memberFxn)                                                  \
  {(message), [](CCmdTarget* t_, WPARAM w_, LPARAM l_) -> LRESULT {                     \
     return (static_cast<ThisClass*>(t_)->*(memberFxn))(w_, l_);                        \
   }},
