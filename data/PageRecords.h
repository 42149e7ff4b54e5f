// The eighteen page records, one per message type, each a process-wide global. The data manager
// empties the record of the previous answer's type and fills the record of the new one through
// the Set and Delete tables, indexed by message type; screens read the records while they are
// created and copy what they show. docs/adding-a-page-kind.md lists what a new kind touches.
//
// Lists (CPtrList) hold heap items owned by the record: LinkItem*, PageListItem*,
// MedalCountItem*, ContentItem*, SettingItem*, WCHAR* heap texts, or heap ItemSet*/ComboSet*.
#pragma once

#include <array>
#include <cstddef>

#include "PageItems.h"
#include "pal/types.h"

class CZorvTesra_ProtocolParser;

enum PageMessageType {
  PAGE_LINK_LIST = 0,
  PAGE_MEDALS_INFO,
  PAGE_EVENT_LIST,
  PAGE_RESULT_INFO,
  PAGE_NOC_LIST,
  PAGE_DISCIPLINE_LIST,
  PAGE_UNIT_LIST,
  PAGE_CALENDAR_INFO,
  PAGE_SPORTS_INFO,
  PAGE_NEWS_LIST,
  PAGE_NEWS_DETAIL,
  PAGE_VENUE_LIST,
  PAGE_WEATHER_INFO,
  PAGE_MYZORV_INFO,
  PAGE_SETTING_INFO,
  PAGE_UPDATE,
  PAGE_HELP_INFO,
  PAGE_STATIC_INFO,
  PAGE_MESSAGE_TYPE_COUNT
};

// The tables indexed by message type are written a row per type, each row naming its type; the
// build checks that the rows come one per type, in the enumeration's order, so a type added to the
// enumeration and not to a table (or a row out of place) does not build.
template <class T>
struct PageTypeRow {
  PageMessageType type;
  T value;
};
template <class T, size_t N>
constexpr bool OneRowPerType(const PageTypeRow<T> (&rows)[N]) {
  if (N != PAGE_MESSAGE_TYPE_COUNT) return false;
  for (size_t i = 0; i < N; ++i)
    if (rows[i].type != static_cast<PageMessageType>(i)) return false;
  return true;
}
// The rows' values, indexed by message type.
template <class T, size_t N>
constexpr std::array<T, N> ValuesByType(const PageTypeRow<T> (&rows)[N]) {
  std::array<T, N> values{};
  for (size_t i = 0; i < N; ++i) values[i] = rows[i].value;
  return values;
}

// Records with the whole page head derive from PageInfo, so its fields read as the record's own.
// Records with part of it carry those fields themselves, in the same order.

struct LinkListRecord {
  WCHAR historyTitle[128];
  WCHAR uParam[255];
  ItemSet links;  // LinkItem*
};

struct MedalsInfoRecord : PageInfo {
  MedalCountItem myCountry;
  ComboSet combo;
  CPtrList headerCells;  // WCHAR[32] blocks
  CPtrList rows;         // MedalCountItem*
  NoticeInfo medalNotice;
};

struct EventListRecord : PageInfo {
  MedalCountItem myCountry;
  ComboSet combo;
  ItemSet list;  // PageListItem*
  ItemSet prevNavi;
  ItemSet pageSet;
  ItemSet nextNavi;
};

struct ResultInfoRecord : PageInfo {
  WCHAR remark[255];
  WCHAR top[255];
  WCHAR imageId[128];
  WCHAR bottom[255];
};

struct NocListRecord : PageInfo {
  WCHAR myNocId[4];
  WCHAR myNoc[32];
  ComboSet combo;
  ItemSet list;
};

struct DisciplineListRecord : PageInfo {
  ComboSet combo;
  ItemSet disciplines;
  ItemSet myDisciplines;
};

struct UnitListRecord : PageInfo {
  WCHAR time[128];
  WCHAR timeParam[255];
  ItemSet list;
  ComboSet combo;
  NoticeInfo unitNotice;
};

struct CalendarInfoRecord : PageInfo {
  WCHAR listSelected[32];
  ComboSet combo;
  ItemSet list;
  NoticeInfo timeNotice;
};

struct SportsInfoRecord {
  WCHAR historyTitle[128];
  WCHAR sportsType[32];
  WCHAR uParam[255];
  WCHAR title[128];
  WCHAR subTitle[128];
  ComboSet combo;
  WCHAR discipline[128];
  WCHAR unit[128];
  WCHAR event[128];
  WCHAR venue[128];
  WCHAR date[32];
  WCHAR status[32];
  CPtrList headerCells;  // WCHAR* heap texts
  CPtrList rows;         // WCHAR* heap texts: every cell followed by ';'
  NoticeInfo notice;
};

struct NewsListRecord {
  WCHAR historyTitle[128];
  WCHAR uParam[255];
  WCHAR title[128];
  WCHAR curPage[8];
  WCHAR pageSize[8];
  WCHAR listSize[8];
  WCHAR totSize[8];
  ItemSet list;
  ItemSet prevNavi;
  ItemSet pageSet;
  ItemSet nextNavi;
};

struct NewsDetailRecord : PageInfo {
  WCHAR newsId[8];
  WCHAR* body;  // heap text of any length, or null
  WCHAR imageId[128];
  CPtrList contents;  // ContentItem*
};

struct VenueListRecord {
  WCHAR historyTitle[128];
  WCHAR uParam[255];
  WCHAR title[128];
  ItemSet list;
};

struct WeatherInfoRecord : PageInfo {
  WCHAR weatherId[8];
  WCHAR temperature[8];
  WCHAR windSpeed[8];
  WCHAR humidity[8];
  CPtrList regions;  // ComboSet*, one per ddset
};

struct MyZorvInfoRecord {
  WCHAR historyTitle[128];
  WCHAR uParam[255];
  WCHAR title[128];
  WCHAR scheduleTitle[128];
  CPtrList headerCells;  // WCHAR* heap texts
  CPtrList medals;       // MedalCountItem*
  ItemSet myZorvLinks;
  ItemSet tesraLinks;
  ItemSet units;
  ItemSet news;
  NoticeInfo medalsNotice;
  NoticeInfo unitNotice;
  NoticeInfo newsNotice;
};

struct SettingInfoRecord {
  WCHAR historyTitle[128];
  WCHAR uParam[255];
  WCHAR title[128];
  SettingSet myNoc;
  SettingSet myDiscipline;
};

struct UpdateRecord {
  WCHAR name[32];
  WCHAR resultCode[2];
  WCHAR resultMsg[255];
};

struct HelpInfoRecord {
  WCHAR historyTitle[128];
  WCHAR title[128];
  WCHAR tel[32];
  WCHAR remark[2048];
};

struct StaticInfoRecord : PageInfo {
  CPtrList lists;   // ItemSet* of PageListItem*, one per listset
  CPtrList combos;  // ComboSet*, one per ddset
  WCHAR imageId[128];
  WCHAR remark[2048];
};

extern LinkListRecord LinkListData;
extern MedalsInfoRecord MedalsInfoData;
extern EventListRecord EventListData;
extern ResultInfoRecord ResultInfoData;
extern NocListRecord NocListData;
extern DisciplineListRecord DisciplineListData;
extern UnitListRecord UnitListData;
extern CalendarInfoRecord CalendarInfoData;
extern SportsInfoRecord SportsInfoData;
extern NewsListRecord NewsListData;
extern NewsDetailRecord NewsDetailData;
extern VenueListRecord VenueListData;
extern WeatherInfoRecord WeatherInfoData;
extern MyZorvInfoRecord MyZorvInfoData;
extern SettingInfoRecord SettingInfoData;
extern UpdateRecord UpdateData;
extern HelpInfoRecord HelpInfoData;
extern StaticInfoRecord StaticInfoData;

// Fill a record from the parser's document. FALSE when a set the record requires to be filled is
// empty (a ddset without dd, a listset without list, a linkset without link); what was stored
// before stays. A document without "data" stores nothing and succeeds.
BOOL SetLinkListData(const CZorvTesra_ProtocolParser* parser);
BOOL SetMedalsInfoData(const CZorvTesra_ProtocolParser* parser);
BOOL SetEventListData(const CZorvTesra_ProtocolParser* parser);
BOOL SetResultInfoData(const CZorvTesra_ProtocolParser* parser);
BOOL SetNocListData(const CZorvTesra_ProtocolParser* parser);
BOOL SetDisciplineListData(const CZorvTesra_ProtocolParser* parser);
BOOL SetUnitListData(const CZorvTesra_ProtocolParser* parser);
BOOL SetCalendarInfoData(const CZorvTesra_ProtocolParser* parser);
BOOL SetSportsInfoData(const CZorvTesra_ProtocolParser* parser);
BOOL SetNewsListData(const CZorvTesra_ProtocolParser* parser);
BOOL SetNewsDetailData(const CZorvTesra_ProtocolParser* parser);
BOOL SetVenueListData(const CZorvTesra_ProtocolParser* parser);
BOOL SetWeatherInfoData(const CZorvTesra_ProtocolParser* parser);
BOOL SetMyZorvInfoData(const CZorvTesra_ProtocolParser* parser);
BOOL SetSettingInfoData(const CZorvTesra_ProtocolParser* parser);
BOOL SetUpdateData(const CZorvTesra_ProtocolParser* parser);
BOOL SetHelpInfoData(const CZorvTesra_ProtocolParser* parser);
BOOL SetStaticInfoData(const CZorvTesra_ProtocolParser* parser);

// Empty a record: every text field NUL over its width, every item and heap set freed, every
// list emptied, the news body freed. ComboSet positions keep their value.
void DeleteLinkListData();
void DeleteMedalsInfoData();
void DeleteEventListData();
void DeleteResultInfoData();
void DeleteNocListData();
void DeleteDisciplineListData();
void DeleteUnitListData();
void DeleteCalendarInfoData();
void DeleteSportsInfoData();
void DeleteNewsListData();
void DeleteNewsDetailData();
void DeleteVenueListData();
void DeleteWeatherInfoData();
void DeleteMyZorvInfoData();
void DeleteSettingInfoData();
void DeleteUpdateData();
void DeleteHelpInfoData();
void DeleteStaticInfoData();

typedef BOOL (*PageSetFunc)(const CZorvTesra_ProtocolParser* parser);
typedef void (*PageDeleteFunc)();

// Indexed by PageMessageType.
extern const std::array<PageSetFunc, PAGE_MESSAGE_TYPE_COUNT> g_pfnSetPageData;
extern const std::array<PageDeleteFunc, PAGE_MESSAGE_TYPE_COUNT> g_pfnDeletePageData;
