/*
 * Maps page identifiers to the functions that make their screens, and finds the row for one
 * identifier. FindScreenRow walks the rows in table order and, within a row, its identifiers up to
 * the first null slot, returning the first exact match. An identifier placed in two rows therefore
 * always resolves to the earlier row. The main window then reads the row's maker, its kept flag
 * and its notice.
 */
#include "ScreenTable.h"

#include "CZorvTesra_CalendarDlg.h"
#include "CZorvTesra_CountryDetailDlg.h"
#include "CZorvTesra_CountryDlg.h"
#include "CZorvTesra_HelpDlg.h"
#include "CZorvTesra_MainMenuDlg.h"
#include "CZorvTesra_MedalEventListDlg.h"
#include "CZorvTesra_MedalResultDlg.h"
#include "CZorvTesra_MedalsDlg.h"
#include "CZorvTesra_ScheduleEventListDlg.h"
#include "CZorvTesra_ScheduleUnitListDlg.h"
#include "CZorvTesra_SelectTimeDlg.h"
#include "CZorvTesra_SportsDlg.h"
#include "CZorvTesra_SummaryDlg.h"
#include "CZorvTesra_TodayEventListDlg.h"
#include "pal/wstr.h"

namespace {

// In the order the main window compares them. Screens not written yet have no row, so their pages
// keep the screen on display.
const ScreenRow kScreens[] = {
    {{u"A_IN_001"}, &MakeScreen<CZorvTesra_MainMenuDlg>, true, nullptr},
    {{u"A_ME_001", u"A_ME_004", u"A_ME_011"}, &MakeScreen<CZorvTesra_MedalsDlg>, false, nullptr},
    {{u"A_ME_002", u"A_ME_005", u"A_ME_012"}, &MakeScreen<CZorvTesra_MedalEventListDlg>, false, nullptr},
    {{u"A_ME_003", u"A_ME_006", u"A_ME_013"}, &MakeScreen<CZorvTesra_MedalResultDlg>, false, nullptr},
    {{u"A_TO_001", u"A_ME_010", u"A_SC_003", u"A_SC_007", u"A_SC_013", u"A_AB_010", u"A_AB_013"},
     &MakeScreen<CZorvTesra_SportsDlg>, false, nullptr},
    {{u"A_TO_002"}, &MakeScreen<CZorvTesra_TodayEventListDlg>, false, nullptr},
    {{u"A_TO_004"}, &MakeScreen<CZorvTesra_SelectTimeDlg>, false, nullptr},
    {{u"A_SC_001", u"A_SC_009", u"A_SC_015"}, &MakeScreen<CZorvTesra_CalendarDlg>, false, nullptr},
    {{u"A_SC_004", u"A_SC_008", u"A_SC_014"}, &MakeScreen<CZorvTesra_ScheduleEventListDlg>, false, nullptr},
    {{u"A_SC_005", u"A_SC_010", u"A_SC_016"}, &MakeScreen<CZorvTesra_ScheduleUnitListDlg>, false, nullptr},
    {{u"A_SC_006", u"A_SC_011", u"A_SC_017", u"A_TO_003"}, &MakeScreen<CZorvTesra_SummaryDlg>, false, nullptr},
    {{u"A_SC_012", u"A_AB_004", u"A_AB_007"}, &MakeScreen<CZorvTesra_CountryDlg>, false, nullptr},
    {{u"A_AB_005"}, &MakeScreen<CZorvTesra_CountryDetailDlg>, false, nullptr},
    {{u"A_OL_001"}, nullptr, false, u"Contruction !!"},
    {{u"A_HE_002"}, &MakeScreen<CZorvTesra_HelpDlg>, false, nullptr},
};

}  // namespace

const ScreenRow* FindScreenRow(LPCWSTR aid) {
  // A null identifier matches nothing rather than being compared.
  if (aid == nullptr) return nullptr;
  for (const ScreenRow& row : kScreens) {
    for (const WCHAR* candidate : row.aids) {
      // Aggregate initialisation leaves every unused slot of the eight null, so the first null
      // ends the row's list. For example, the sports row names seven identifiers, so slot 7 is
      // null and stops the scan there.
      if (candidate == nullptr) break;
      // The comparison is exact and case-sensitive; the first row found wins.
      if (WStrCmp(candidate, aid) == 0) return &row;
    }
  }
  // No row names the identifier, so the caller keeps the current screen on display.
  return nullptr;
}
