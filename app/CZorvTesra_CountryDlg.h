// The countries of a page as a grid of flags with their three-letter codes.
#pragma once

#include "CZorvTesra_IconGridDlg.h"

class CZorvTesra_CountryDlg : public CZorvTesra_IconGridDlg {
  DECLARE_DYNAMIC(CZorvTesra_CountryDlg)

 public:
  CZorvTesra_CountryDlg();
};
