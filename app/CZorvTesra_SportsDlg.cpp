#include "CZorvTesra_SportsDlg.h"

#include "CodeTables.h"

namespace {

CZorvTesra_IconGridDlg::Page SportsPage() {
  return {DisciplineListData, DisciplineListData.combo, DisciplineListData.disciplines.items};
}

// A sport the code table lacks shows the first pictograms.
CZorvTesra_IconGridDlg::Icon SportPictogram(const PageListItem& item) {
  const int index = GetSportIndex(item.disciplineId);
  const UINT picture = static_cast<UINT>(index >= kSportCodes ? 0 : index);
  return {kSportPicture + picture, kSportPictureSecond + picture, item.text};
}

const CZorvTesra_IconGridDlg::Config kSports{
    u"CZorvTesra_SportsDlg", u"ZorvTesra_SportsDlg", &SportsPage, &SportPictogram, 0, {14, 114, 466, 142},
    CScreenFrame::ComboMemory::kMedalView};

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_SportsDlg, CZorvTesra_IconGridDlg)

CZorvTesra_SportsDlg::CZorvTesra_SportsDlg() : CZorvTesra_IconGridDlg(kSports) {}
