// The sports of a page as a grid of pictograms with their names. On the main medal pages a combo
// choice is remembered for the main menu.
#pragma once

#include "CZorvTesra_IconGridDlg.h"

class CZorvTesra_SportsDlg : public CZorvTesra_IconGridDlg {
  DECLARE_DYNAMIC(CZorvTesra_SportsDlg)

 public:
  CZorvTesra_SportsDlg();
};
