// The library's application object: constructed when the library is loaded, destroyed when it is
// unloaded. The library has no windows, so it is a plain class-library object rather than a
// window application.
#pragma once

#include "pal/afxcore.h"

class CComManagerApp : public CObject {
  DECLARE_DYNAMIC(CComManagerApp)

 public:
  CComManagerApp();
  ~CComManagerApp() override;

  virtual BOOL InitInstance();
};
