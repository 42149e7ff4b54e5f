// The application: one running instance, which runs the main dialog modally and ends when it
// closes.
#pragma once

#include "pal/afxwin.h"

class CZorvTesraApp : public CWinApp {
 public:
  CZorvTesraApp() = default;
  ~CZorvTesraApp() override = default;

  // Always FALSE: the program ends once its main dialog has closed (or at once when another
  // instance runs).
  BOOL InitInstance() override;

 protected:
  DECLARE_MESSAGE_MAP()
};
