#include "CZorvTesra_CountryDlg.h"

#include "CodeTables.h"

namespace {

CZorvTesra_IconGridDlg::Page CountryPage() { return {NocListData, NocListData.combo, NocListData.list.items}; }

// A country the code table lacks (or one without a code) shows the neutral flag.
CZorvTesra_IconGridDlg::Icon CountryFlag(const PageListItem& item) {
  const int index = GetCountryIndex(item.nocId);
  const int flag = index >= kCountryCodes ? 0 : index;
  return {kLargeFlagPicture + static_cast<UINT>(flag), 0, item.nocId};
}

const CZorvTesra_IconGridDlg::Config kCountries{
    u"CZorvTesra_CountryDlg", u"ZorvTesra_CountryDlg", &CountryPage, &CountryFlag, 1, {14, 114, 467, 143},
    CScreenFrame::ComboMemory::kNone};

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_CountryDlg, CZorvTesra_IconGridDlg)

CZorvTesra_CountryDlg::CZorvTesra_CountryDlg() : CZorvTesra_IconGridDlg(kCountries) {}
