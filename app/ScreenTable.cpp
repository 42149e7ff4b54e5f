#include "ScreenTable.h"

#include "CZorvTesra_HelpDlg.h"
#include "CZorvTesra_LorvaneDetailDlg.h"
#include "CZorvTesra_LorvaneDlg.h"
#include "CZorvTesra_LorvaneListDlg.h"
#include "CZorvTesra_MainMenuDlg.h"
#include "CZorvTesra_NewsDetailDlg.h"
#include "CZorvTesra_NewsListDlg.h"
#include "CZorvTesra_ParticipantDetailDlg.h"
#include "CZorvTesra_ParticipantsDlg.h"
#include "CZorvTesra_ParticipantsResultsDlg.h"
#include "CZorvTesra_VenuesListDlg.h"
#include "CZorvTesra_WeatherDlg.h"
#include "pal/wstr.h"

namespace {

// In the order the main window compares them. Screens not written yet have no row, so their pages
// keep the screen on display.
const ScreenRow kScreens[] = {
    {{u"A_IN_001"}, &MakeScreen<CZorvTesra_MainMenuDlg>, true, nullptr},
    {{u"A_NE_010"}, &MakeScreen<CZorvTesra_NewsListDlg>, false, nullptr},
    {{u"A_NE_011"}, &MakeScreen<CZorvTesra_NewsDetailDlg>, false, nullptr},
    {{u"A_AB_001"}, &MakeScreen<CZorvTesra_LorvaneDlg>, false, nullptr},
    {{u"A_AB_002"}, &MakeScreen<CZorvTesra_LorvaneListDlg>, false, nullptr},
    {{u"A_AB_009", u"A_AB_012"}, &MakeScreen<CZorvTesra_ParticipantDetailDlg>, false, nullptr},
    {{u"A_AB_003", u"A_AB_014", u"A_AB_016"}, &MakeScreen<CZorvTesra_LorvaneDetailDlg>, false, nullptr},
    {{u"A_AB_006"}, &MakeScreen<CZorvTesra_ParticipantsDlg>, false, nullptr},
    {{u"A_AB_008", u"A_AB_011"}, &MakeScreen<CZorvTesra_ParticipantsResultsDlg>, false, nullptr},
    {{u"A_AB_015"}, &MakeScreen<CZorvTesra_VenuesListDlg>, false, nullptr},
    {{u"A_WE_001"}, &MakeScreen<CZorvTesra_WeatherDlg>, false, nullptr},
    {{u"A_OL_001"}, nullptr, false, u"Contruction !!"},
    {{u"A_HE_002"}, &MakeScreen<CZorvTesra_HelpDlg>, false, nullptr},
};

}  // namespace

const ScreenRow* FindScreenRow(LPCWSTR aid) {
  if (aid == nullptr) return nullptr;
  for (const ScreenRow& row : kScreens) {
    for (const WCHAR* candidate : row.aids) {
      if (candidate == nullptr) break;
      if (WStrCmp(candidate, aid) == 0) return &row;
    }
  }
  return nullptr;
}
