/*
 * Fills one global record per page type from a parsed answer, empties it again, and publishes both
 * groups of functions as tables keyed by page type. Each Set function reaches the answer's data
 * element through DataOf, copies head fields from meta and detail, and appends items through the
 * shared helpers. The heap items those helpers allocate are then owned by the record. Because
 * every builder appends, a record gathers items across Set calls until its Delete function frees
 * them, so only a Delete before Set leaves just the new answer in it. A Set function returns FALSE
 * only when a required set turns out empty, and TRUE when there is no data at all.
 */
#include "PageRecords.h"

#include <initializer_list>

#include "CZorvTesra_ProtocolParser.h"
#include "CZorvTesra_XmlElements.h"
#include "pal/trace.h"

// Single instances shared by the Set and Delete functions below; each function touches only its
// own page's record.
LinkListRecord LinkListData;
MedalsInfoRecord MedalsInfoData;
EventListRecord EventListData;
ResultInfoRecord ResultInfoData;
NocListRecord NocListData;
DisciplineListRecord DisciplineListData;
UnitListRecord UnitListData;
CalendarInfoRecord CalendarInfoData;
SportsInfoRecord SportsInfoData;
NewsListRecord NewsListData;
NewsDetailRecord NewsDetailData;
VenueListRecord VenueListData;
WeatherInfoRecord WeatherInfoData;
MyZorvInfoRecord MyZorvInfoData;
SettingInfoRecord SettingInfoData;
UpdateRecord UpdateData;
HelpInfoRecord HelpInfoData;
StaticInfoRecord StaticInfoData;

namespace {

// A null parser, or an answer without response or data, yields null. Every Set function then
// returns TRUE without touching its record.
const CZorvTesra_XmlData* DataOf(const CZorvTesra_ProtocolParser* parser) {
  const CZorvTesra_XmlResponse* response = parser ? parser->GetResponse() : nullptr;
  return response ? response->GetData() : nullptr;
}

// Records are passed here as PageInfo*, so each record given to CopyPageInfo or ClearPageInfo
// carries these four head fields.
void CopyPageInfo(PageInfo* head, const CZorvTesra_XmlMeta* meta) {
  CopyField(head->historyTitle, meta->GetHistoryTitle());
  CopyField(head->uParam, meta->GetUparam());
  CopyField(head->title, meta->GetTitle());
  CopyField(head->subTitle, meta->GetSubtitle());
}

void ClearPageInfo(PageInfo* head) {
  ClearField(head->historyTitle);
  ClearField(head->uParam);
  ClearField(head->title);
  ClearField(head->subTitle);
}

// Assigning a value-initialised item empties every field in one step, total and param included.
void ClearMedalCountItem(MedalCountItem* item) { *item = MedalCountItem{}; }

// Every ddset of the answer into one combo set. With `required`, a ddset without dd ends the fill
// with false (what was added before stays).
bool AddDdSets(const CZorvTesra_XmlData* data, ComboSet* combo, bool required) {
  // Read once for all ddsets, so the same preselected id is sought in each of them.
  const XmlText selected = data->GetDdSelected();
  for (int i = 0; i < data->GetDdSetCount(); ++i) {
    const CZorvTesra_XmlDdSet* ddSet = data->GetDdSetAt(i);
    // The check comes before SetDdSetData, so an empty ddset that ends the fill neither renames
    // the combo nor resets its selection. With required false, an empty ddset still passes through
    // SetDdSetData.
    if (required && ddSet->GetDdCount() == 0) return false;
    SetDdSetData(ddSet, combo, selected);
  }
  return true;
}

// Where a set of a given name goes; a null name takes a set of any name.
struct NamedTarget {
  const char16_t* name;
  ItemSet* set;
};

template <class XmlSet>
ItemSet* TargetFor(const XmlSet* xmlSet, std::initializer_list<NamedTarget> targets) {
  // The first matching target wins, so a null-name target placed first takes every set. Example:
  // with targets discipline and my_discipline, a listset named my_discipline goes to the second
  // set, and one named other yields null.
  for (const NamedTarget& target : targets)
    if (target.name == nullptr || xmlSet->GetName() == target.name) return target.set;
  return nullptr;
}

// Every listset, in document order, into the set its name selects (sets of other names are
// skipped). With `required`, a listset without list ends the fill with false; what was added
// before it stays.
bool AddListSets(const CZorvTesra_XmlData* data, std::initializer_list<NamedTarget> targets,
                 bool required) {
  for (int i = 0; i < data->GetListSetCount(); ++i) {
    const CZorvTesra_XmlListSet* listSet = data->GetListSetAt(i);
    ItemSet* set = TargetFor(listSet, targets);
    // Unmatched sets are skipped before the required check, so an empty listset that no target
    // asked for never fails the fill.
    if (set == nullptr) continue;
    if (required && listSet->GetListCount() == 0) return false;
    SetListSetData(listSet, set);
  }
  return true;
}

// The same for linksets and their links.
bool AddLinkSets(const CZorvTesra_XmlData* data, std::initializer_list<NamedTarget> targets,
                 bool required) {
  for (int i = 0; i < data->GetLinkSetCount(); ++i) {
    const CZorvTesra_XmlLinkSet* linkSet = data->GetLinkSetAt(i);
    ItemSet* set = TargetFor(linkSet, targets);
    if (set == nullptr) continue;
    // As in AddListSets, only a linkset that found a target can fail the fill.
    if (required && linkSet->GetLinkCount() == 0) return false;
    SetLinkSetData(linkSet, set);
  }
  return true;
}

template <class Navi>
void AddPages(const Navi* navi, ItemSet* set, const std::u16string& fixedName) {
  // Without this navi element the set keeps its name and items. With one, the set takes the fixed
  // name even when the element holds no page.
  if (navi == nullptr) return;
  CopyField(set->name, fixedName);
  for (int i = 0; i < navi->GetPageCount(); ++i) {
    const CZorvTesra_XmlPage* page = navi->GetPageAt(i);
    auto* item = new LinkItem{};
    CopyField(item->param, page->GetParam());
    CopyField(item->text, page->GetText());
    set->items.AddTail(item);
  }
}

void AddPageNavigation(const CZorvTesra_XmlData* data, ItemSet* prevNavi, ItemSet* pageSet,
                       ItemSet* nextNavi) {
  const CZorvTesra_XmlPageInfo* info = data->GetPageInfo();
  // An answer without pageinfo leaves all three navigation sets as they were.
  if (info == nullptr) return;
  AddPages(info->GetPrevNavi(), prevNavi, u"prevnavi");
  AddPages(info->GetPageSet(), pageSet, u"pageset");
  AddPages(info->GetNextNavi(), nextNavi, u"nextnavi");
}

// Header cells as fixed blocks of 32 characters (medal tables).
void AddHeaderBlocks(const CZorvTesra_XmlTable* table, CPtrList& cells) {
  const CZorvTesra_XmlTableHeader* header = table ? table->GetHeader() : nullptr;
  if (header == nullptr) return;
  for (int i = 0; i < header->GetTdCount(); ++i) {
    // Zero-filled 32-character arrays from new[], which FreeHeapTexts releases with delete[] just
    // like NewHeapText copies. Texts longer than 31 characters are cut.
    auto* cell = new WCHAR[32]{};
    CopyField(cell, 32, header->GetTdAt(i));
    cells.AddTail(cell);
  }
}

// Header cells as heap texts of their own length.
void AddHeaderTexts(const CZorvTesra_XmlTable* table, CPtrList& cells) {
  const CZorvTesra_XmlTableHeader* header = table ? table->GetHeader() : nullptr;
  if (header == nullptr) return;
  for (int i = 0; i < header->GetTdCount(); ++i) cells.AddTail(NewHeapText(header->GetTdAt(i)));
}

void AddMedalRows(const CZorvTesra_XmlTable* table, CPtrList& rows) {
  const CZorvTesra_XmlTableBody* body = table ? table->GetBody() : nullptr;
  if (body == nullptr) return;
  for (int i = 0; i < body->GetTrCount(); ++i) {
    // Value-initialised, so a row with fewer than seven cells leaves the remaining fields empty.
    // The Delete functions free these rows as MedalCountItem.
    auto* item = new MedalCountItem{};
    FillMedalCountItem(item, body->GetTrAt(i));
    rows.AddTail(item);
  }
}

// Each row as one text: every cell followed by ';'.
void AddJoinedRows(const CZorvTesra_XmlTable* table, CPtrList& rows) {
  const CZorvTesra_XmlTableBody* body = table ? table->GetBody() : nullptr;
  if (body == nullptr) return;
  for (int i = 0; i < body->GetTrCount(); ++i) {
    const CZorvTesra_XmlTableRow* row = body->GetTrAt(i);
    std::u16string joined;
    // Every cell is followed by ';', the last one included. Example: cells 1, KOR and 5 give
    // 1;KOR;5;, and a row without cells gives an empty text.
    for (int c = 0; c < row->GetTdCount(); ++c) {
      joined += row->GetTdAt(c);
      joined += u';';
    }
    rows.AddTail(NewHeapText(joined));
  }
}

// Every nodata named `name` into `notice`; a later one overwrites an earlier one.
void CopyNamedNotices(const CZorvTesra_XmlData* data, const char16_t* name, NoticeInfo* notice) {
  for (int i = 0; i < data->GetNoDataCount(); ++i) {
    const CZorvTesra_XmlNoData* noData = data->GetNoDataAt(i);
    // The name must match exactly; nodata elements of other names are ignored here.
    if (noData->GetName() == name) FillNoticeInfo(notice, noData);
  }
}

void FreeComboSets(CPtrList& list) {
  POSITION pos = list.GetHeadPosition();
  while (pos != nullptr) {
    auto* combo = static_cast<ComboSet*>(list.GetNext(pos));
    // DeleteDdSetData frees the choices and empties the combo before the combo object itself,
    // allocated with new by its Set function, is deleted.
    DeleteDdSetData(combo);
    delete combo;
  }
  list.RemoveAll();
}

void FreeListSets(CPtrList& list) {
  POSITION pos = list.GetHeadPosition();
  while (pos != nullptr) {
    auto* set = static_cast<ItemSet*>(list.GetNext(pos));
    // Items are freed as PageListItem, the type SetListSetData allocates for every set placed in
    // these lists.
    DeleteListSetData(set);
    delete set;
  }
  list.RemoveAll();
}

}  // namespace

// ---- Set --------------------------------------------------------------------------------------

BOOL SetLinkListData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetLinkListData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  // Missing data counts as success and leaves the record as it was; the other Set functions follow
  // the same rule.
  if (data == nullptr) return TRUE;
  LinkListRecord& r = LinkListData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) {
    CopyField(r.historyTitle, meta->GetHistoryTitle());
    CopyField(r.uParam, meta->GetUparam());
  }
  // A null name sends every linkset into links. The first linkset without a link returns FALSE,
  // and the links appended before it stay.
  return AddLinkSets(data, {{nullptr, &r.links}}, true);
}

BOOL SetMedalsInfoData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetMedalsInfoData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  MedalsInfoRecord& r = MedalsInfoData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) {
    CopyPageInfo(&r, meta);
    // myCountry gets only the six fields meta carries; its total and param keep their previous
    // content.
    FillMedalCountItem(&r.myCountry, meta);
  }
  // A failed ddset check returns before the table is read, so header cells, rows and notice stay
  // unfilled for this answer.
  if (!AddDdSets(data, &r.combo, true)) return FALSE;
  // Header cells on this page are fixed 32-character blocks, unlike the heap texts of their own
  // length used by the sports and myzorv pages.
  AddHeaderBlocks(data->GetTable(), r.headerCells);
  AddMedalRows(data->GetTable(), r.rows);
  CopyNamedNotices(data, u"medalcount", &r.medalNotice);
  return TRUE;
}

BOOL SetEventListData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetEventListData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  EventListRecord& r = EventListData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) {
    CopyPageInfo(&r, meta);
    FillMedalCountItem(&r.myCountry, meta);
  }
  if (!AddDdSets(data, &r.combo, true)) return FALSE;
  if (!AddListSets(data, {{nullptr, &r.list}}, true)) return FALSE;
  // Navigation is read only after both required fills have succeeded.
  AddPageNavigation(data, &r.prevNavi, &r.pageSet, &r.nextNavi);
  return TRUE;
}

BOOL SetResultInfoData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetResultInfoData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  ResultInfoRecord& r = ResultInfoData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) CopyPageInfo(&r, meta);
  if (const CZorvTesra_XmlDetail* detail = data->GetDetail()) {
    CopyField(r.remark, detail->GetRemark());
    CopyField(r.top, detail->GetTop());
    CopyField(r.imageId, detail->GetImageId());
    CopyField(r.bottom, detail->GetBottom());
  }
  // Nothing on this page can fail, so it always reports TRUE.
  return TRUE;
}

BOOL SetNocListData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetNocListData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  NocListRecord& r = NocListData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) {
    CopyPageInfo(&r, meta);
    CopyField(r.myNocId, meta->GetMyNocId());
    CopyField(r.myNoc, meta->GetMyNoc());
  }
  if (!AddDdSets(data, &r.combo, true)) return FALSE;
  // The list fill's result becomes the page's result; a failed ddset fill has already returned
  // FALSE above.
  return AddListSets(data, {{nullptr, &r.list}}, true);
}

BOOL SetDisciplineListData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetDisciplineListData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  DisciplineListRecord& r = DisciplineListData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) CopyPageInfo(&r, meta);
  if (!AddDdSets(data, &r.combo, true)) return FALSE;
  // Listsets of any other name are ignored, even empty ones, so they cannot fail this page.
  return AddListSets(data, {{u"discipline", &r.disciplines}, {u"my_discipline", &r.myDisciplines}}, true);
}

BOOL SetUnitListData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetUnitListData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  UnitListRecord& r = UnitListData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) CopyPageInfo(&r, meta);
  // time and timeParam are set only when both the searchterm and its time element exist.
  if (const CZorvTesra_XmlSearchTerm* term = data->GetSearchTerm()) {
    if (const CZorvTesra_XmlTime* time = term->GetTime()) {
      CopyField(r.time, time->GetText());
      CopyField(r.timeParam, time->GetParam());
    }
  }
  // Ddsets are optional here. The result is ignored, and empty ddsets still pass through
  // SetDdSetData.
  AddDdSets(data, &r.combo, false);
  if (!AddListSets(data, {{nullptr, &r.list}}, true)) return FALSE;
  CopyNamedNotices(data, u"todayunit", &r.unitNotice);
  return TRUE;
}

BOOL SetCalendarInfoData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetCalendarInfoData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  CalendarInfoRecord& r = CalendarInfoData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) CopyPageInfo(&r, meta);
  // Copied whether or not meta exists; an answer without the value gives what GetListSelected
  // returns.
  CopyField(r.listSelected, data->GetListSelected());
  if (!AddDdSets(data, &r.combo, true)) return FALSE;
  if (!AddListSets(data, {{nullptr, &r.list}}, true)) return FALSE;
  CopyNamedNotices(data, u"time", &r.timeNotice);
  return TRUE;
}

BOOL SetSportsInfoData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetSportsInfoData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  SportsInfoRecord& r = SportsInfoData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) {
    CopyField(r.historyTitle, meta->GetHistoryTitle());
    CopyField(r.sportsType, meta->GetSportsType());
    CopyField(r.uParam, meta->GetUparam());
    CopyField(r.title, meta->GetTitle());
    CopyField(r.subTitle, meta->GetSubtitle());
  }
  if (const CZorvTesra_XmlDetail* detail = data->GetDetail()) {
    CopyField(r.discipline, detail->GetDiscipline());
    CopyField(r.unit, detail->GetUnit());
    CopyField(r.event, detail->GetEvent());
    CopyField(r.venue, detail->GetVenue());
    CopyField(r.date, detail->GetDate());
    CopyField(r.status, detail->GetStatus());
  }
  AddDdSets(data, &r.combo, false);
  // Header cells and joined rows are heap texts of their own length, which DeleteSportsInfoData
  // frees with FreeHeapTexts.
  AddHeaderTexts(data->GetTable(), r.headerCells);
  AddJoinedRows(data->GetTable(), r.rows);
  // Every nodata goes into the one notice whatever its name, so the last one in document order
  // wins.
  for (int i = 0; i < data->GetNoDataCount(); ++i) FillNoticeInfo(&r.notice, data->GetNoDataAt(i));
  return TRUE;
}

BOOL SetNewsListData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetNewsListData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  NewsListRecord& r = NewsListData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) {
    CopyField(r.historyTitle, meta->GetHistoryTitle());
    CopyField(r.uParam, meta->GetUparam());
    CopyField(r.title, meta->GetTitle());
    CopyField(r.curPage, meta->GetCurPage());
    CopyField(r.pageSize, meta->GetPageSize());
    CopyField(r.listSize, meta->GetListSize());
    CopyField(r.totSize, meta->GetTotSize());
  }
  // No ddset is read for this page, and only the list is required.
  if (!AddListSets(data, {{nullptr, &r.list}}, true)) return FALSE;
  AddPageNavigation(data, &r.prevNavi, &r.pageSet, &r.nextNavi);
  return TRUE;
}

BOOL SetNewsDetailData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetNewsDetailData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  NewsDetailRecord& r = NewsDetailData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) CopyPageInfo(&r, meta);
  if (const CZorvTesra_XmlDetail* detail = data->GetDetail()) {
    CopyField(r.newsId, detail->GetNewsId());
    // The previous body is freed first. After DeleteNewsDetailData body is null, and delete[] on
    // null does nothing.
    delete[] r.body;
    r.body = NewHeapText(detail->GetRemark());
    CopyField(r.imageId, detail->GetImageId());
    // The i-th content belongs to the i-th saved attachment; without one its kind is none.
    for (int i = 0; i < detail->GetContentsidCount(); ++i) {
      auto* item = new ContentItem{};
      // parser is non-null here, because DataOf returns null for a null parser and that case has
      // already returned.
      const AttachmentInfo* attachment = parser->GetAttachmentAt(i);
      item->kind = attachment ? attachment->kind : ATTACHMENT_NONE;
      // 256 is the width of contentsId, so this call cuts exactly as the template overload would.
      CopyField(item->contentsId, 256, detail->GetContentsidAt(i));
      r.contents.AddTail(item);
    }
  }
  return TRUE;
}

BOOL SetVenueListData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetVenueListData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  VenueListRecord& r = VenueListData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) {
    CopyField(r.historyTitle, meta->GetHistoryTitle());
    CopyField(r.uParam, meta->GetUparam());
    CopyField(r.title, meta->GetTitle());
  }
  // The list fill's result becomes the page's result; head fields copied above stay even when it
  // fails.
  return AddListSets(data, {{nullptr, &r.list}}, true);
}

BOOL SetWeatherInfoData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetWeatherInfoData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  WeatherInfoRecord& r = WeatherInfoData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) CopyPageInfo(&r, meta);
  if (const CZorvTesra_XmlDetail* detail = data->GetDetail()) {
    CopyField(r.weatherId, detail->GetWeatherId());
    CopyField(r.temperature, detail->GetTemperature());
    CopyField(r.windSpeed, detail->GetWindSpeed());
    CopyField(r.humidity, detail->GetHumidity());
  }
  // One region per ddset, its dd elements being the region's cities.
  const XmlText selected = data->GetDdSelected();
  for (int i = 0; i < data->GetDdSetCount(); ++i) {
    const CZorvTesra_XmlDdSet* ddSet = data->GetDdSetAt(i);
    // An empty ddset ends the fill before its region is allocated; regions added earlier stay in
    // the list.
    if (ddSet->GetDdCount() == 0) return FALSE;
    // A new region starts with an empty list, so SetDdSetData resets its selection to 0 before
    // searching. Each region's preselection is thus found among its own cities only.
    auto* region = new ComboSet;
    SetDdSetData(ddSet, region, selected);
    r.regions.AddTail(region);
  }
  return TRUE;
}

BOOL SetMyZorvInfoData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetMyZorvInfoData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  MyZorvInfoRecord& r = MyZorvInfoData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) {
    CopyField(r.historyTitle, meta->GetHistoryTitle());
    CopyField(r.uParam, meta->GetUparam());
    CopyField(r.title, meta->GetTitle());
    CopyField(r.scheduleTitle, meta->GetScheduleTitle());
  }
  // Linksets are filled before listsets, so a failure here leaves units, news, the table and all
  // three notices untouched.
  if (!AddLinkSets(data, {{u"myzorv", &r.myZorvLinks}, {u"tesra", &r.tesraLinks}}, true)) return FALSE;
  if (!AddListSets(data, {{u"unit", &r.units}, {u"news", &r.news}}, true)) return FALSE;
  AddHeaderTexts(data->GetTable(), r.headerCells);
  // Medal rows become MedalCountItem records, while the header cells above are heap texts of their
  // own length.
  AddMedalRows(data->GetTable(), r.medals);
  CopyNamedNotices(data, u"medals", &r.medalsNotice);
  CopyNamedNotices(data, u"unit", &r.unitNotice);
  CopyNamedNotices(data, u"news", &r.newsNotice);
  return TRUE;
}

BOOL SetSettingInfoData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetSettingInfoData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  SettingInfoRecord& r = SettingInfoData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) {
    CopyField(r.historyTitle, meta->GetHistoryTitle());
    CopyField(r.uParam, meta->GetUparam());
    CopyField(r.title, meta->GetTitle());
  }
  // Only listsets named my_noc and my_discipline are read, and two listsets of one name both
  // append to the same set. This page always returns TRUE.
  for (int i = 0; i < data->GetListSetCount(); ++i) {
    const CZorvTesra_XmlListSet* listSet = data->GetListSetAt(i);
    const XmlText name = listSet->GetName();
    if (name == u"my_noc") {
      SetSettingSetData(listSet, &r.myNoc);
    } else if (name == u"my_discipline") {
      SetSettingSetData(listSet, &r.myDiscipline);
    }
  }
  return TRUE;
}

BOOL SetUpdateData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetUpdateData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  // Without a popup element the update record keeps its previous fields.
  if (const CZorvTesra_XmlPopup* popup = data->GetPopup()) {
    CopyField(UpdateData.name, popup->GetName());
    CopyField(UpdateData.resultCode, popup->GetResultCode());
    CopyField(UpdateData.resultMsg, popup->GetResultMsg());
  }
  return TRUE;
}

BOOL SetHelpInfoData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetHelpInfoData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  HelpInfoRecord& r = HelpInfoData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) {
    CopyField(r.historyTitle, meta->GetHistoryTitle());
    CopyField(r.title, meta->GetTitle());
  }
  if (const CZorvTesra_XmlDetail* detail = data->GetDetail()) {
    CopyField(r.tel, detail->GetTel());
    CopyField(r.remark, detail->GetRemark());
  }
  return TRUE;
}

BOOL SetStaticInfoData(const CZorvTesra_ProtocolParser* parser) {
  DebugTrace(u"[CZorvTesra_DataManager] SetStaticInfoData() \r\n");
  const CZorvTesra_XmlData* data = DataOf(parser);
  if (data == nullptr) return TRUE;
  StaticInfoRecord& r = StaticInfoData;
  if (const CZorvTesra_XmlMeta* meta = data->GetMeta()) CopyPageInfo(&r, meta);
  if (const CZorvTesra_XmlDetail* detail = data->GetDetail()) {
    CopyField(r.imageId, detail->GetImageId());
    CopyField(r.remark, detail->GetRemark());
  }
  for (int i = 0; i < data->GetListSetCount(); ++i) {
    // Each listset gets a new set of its own, named after its element, instead of sharing one.
    // FreeListSets releases these sets.
    auto* set = new ItemSet;
    SetListSetData(data->GetListSetAt(i), set);
    r.lists.AddTail(set);
  }
  const XmlText selected = data->GetDdSelected();
  for (int i = 0; i < data->GetDdSetCount(); ++i) {
    // Likewise each ddset gets its own combo, with the preselection sought within that ddset
    // alone.
    auto* combo = new ComboSet;
    SetDdSetData(data->GetDdSetAt(i), combo, selected);
    r.combos.AddTail(combo);
  }
  return TRUE;
}

// ---- Delete -----------------------------------------------------------------------------------

void DeleteLinkListData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteLinkListData() \r\n");
  LinkListRecord& r = LinkListData;
  ClearField(r.historyTitle);
  ClearField(r.uParam);
  // The links were allocated as LinkItem by SetLinkSetData, which is the type DeleteLinkSetData
  // frees.
  DeleteLinkSetData(&r.links);
}

void DeleteMedalsInfoData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteMedalsInfoData() \r\n");
  MedalsInfoRecord& r = MedalsInfoData;
  ClearPageInfo(&r);
  ClearMedalCountItem(&r.myCountry);
  DeleteDdSetData(&r.combo);
  // The header blocks came from new WCHAR[32], so FreeHeapTexts releases them with the matching
  // delete[].
  FreeHeapTexts(r.headerCells);
  FreeListItems<MedalCountItem>(r.rows);
  ClearNoticeInfo(&r.medalNotice);
}

void DeleteEventListData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteEventListData() \r\n");
  EventListRecord& r = EventListData;
  ClearPageInfo(&r);
  ClearMedalCountItem(&r.myCountry);
  DeleteDdSetData(&r.combo);
  DeleteListSetData(&r.list);
  // The navigation sets hold LinkItem from AddPages, so they are freed as link sets.
  DeleteLinkSetData(&r.prevNavi);
  DeleteLinkSetData(&r.pageSet);
  DeleteLinkSetData(&r.nextNavi);
}

void DeleteResultInfoData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteResultInfoData() \r\n");
  ResultInfoRecord& r = ResultInfoData;
  ClearPageInfo(&r);
  ClearField(r.remark);
  ClearField(r.top);
  ClearField(r.imageId);
  ClearField(r.bottom);
}

void DeleteNocListData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteNocListData() \r\n");
  NocListRecord& r = NocListData;
  ClearPageInfo(&r);
  ClearField(r.myNocId);
  ClearField(r.myNoc);
  DeleteDdSetData(&r.combo);
  DeleteListSetData(&r.list);
}

void DeleteDisciplineListData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteDisciplineListData() \r\n");
  DisciplineListRecord& r = DisciplineListData;
  ClearPageInfo(&r);
  DeleteDdSetData(&r.combo);
  DeleteListSetData(&r.disciplines);
  DeleteListSetData(&r.myDisciplines);
}

void DeleteUnitListData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteUnitListData() \r\n");
  UnitListRecord& r = UnitListData;
  ClearPageInfo(&r);
  ClearField(r.time);
  ClearField(r.timeParam);
  DeleteListSetData(&r.list);
  // The combo keeps its selected position; only a later SetDdSetData on an empty combo resets it.
  DeleteDdSetData(&r.combo);
  ClearNoticeInfo(&r.unitNotice);
}

void DeleteCalendarInfoData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteCalendarInfoData() \r\n");
  CalendarInfoRecord& r = CalendarInfoData;
  ClearPageInfo(&r);
  ClearField(r.listSelected);
  DeleteDdSetData(&r.combo);
  DeleteListSetData(&r.list);
  ClearNoticeInfo(&r.timeNotice);
}

void DeleteSportsInfoData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteSportsInfoData() \r\n");
  SportsInfoRecord& r = SportsInfoData;
  ClearField(r.historyTitle);
  ClearField(r.sportsType);
  ClearField(r.uParam);
  ClearField(r.title);
  ClearField(r.subTitle);
  DeleteDdSetData(&r.combo);
  ClearField(r.discipline);
  ClearField(r.unit);
  ClearField(r.event);
  ClearField(r.venue);
  ClearField(r.date);
  ClearField(r.status);
  FreeHeapTexts(r.headerCells);
  FreeHeapTexts(r.rows);
  ClearNoticeInfo(&r.notice);
}

void DeleteNewsListData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteNewsListData() \r\n");
  NewsListRecord& r = NewsListData;
  ClearField(r.historyTitle);
  ClearField(r.uParam);
  ClearField(r.title);
  ClearField(r.curPage);
  ClearField(r.pageSize);
  ClearField(r.listSize);
  ClearField(r.totSize);
  DeleteListSetData(&r.list);
  DeleteLinkSetData(&r.prevNavi);
  DeleteLinkSetData(&r.pageSet);
  DeleteLinkSetData(&r.nextNavi);
}

void DeleteNewsDetailData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteNewsDetailData() \r\n");
  NewsDetailRecord& r = NewsDetailData;
  ClearPageInfo(&r);
  ClearField(r.newsId);
  delete[] r.body;
  // Reset to null so that the delete[] in SetNewsDetailData, or a repeated Delete, does nothing.
  r.body = nullptr;
  ClearField(r.imageId);
  FreeListItems<ContentItem>(r.contents);
}

void DeleteVenueListData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteVenueListData() \r\n");
  VenueListRecord& r = VenueListData;
  ClearField(r.historyTitle);
  ClearField(r.uParam);
  ClearField(r.title);
  DeleteListSetData(&r.list);
}

void DeleteWeatherInfoData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteWeatherInfoData() \r\n");
  WeatherInfoRecord& r = WeatherInfoData;
  ClearPageInfo(&r);
  ClearField(r.weatherId);
  ClearField(r.temperature);
  ClearField(r.windSpeed);
  ClearField(r.humidity);
  // Frees each region's choices, then the region object, then empties the list.
  FreeComboSets(r.regions);
}

void DeleteMyZorvInfoData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteMyZorvInfoData() \r\n");
  MyZorvInfoRecord& r = MyZorvInfoData;
  ClearField(r.historyTitle);
  ClearField(r.uParam);
  ClearField(r.title);
  ClearField(r.scheduleTitle);
  // The header cells here are heap texts from AddHeaderTexts; the medal rows are MedalCountItem
  // from AddMedalRows.
  FreeHeapTexts(r.headerCells);
  FreeListItems<MedalCountItem>(r.medals);
  DeleteLinkSetData(&r.myZorvLinks);
  DeleteLinkSetData(&r.tesraLinks);
  DeleteListSetData(&r.units);
  DeleteListSetData(&r.news);
  ClearNoticeInfo(&r.medalsNotice);
  ClearNoticeInfo(&r.unitNotice);
  ClearNoticeInfo(&r.newsNotice);
}

void DeleteSettingInfoData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteSettingInfoData() \r\n");
  SettingInfoRecord& r = SettingInfoData;
  ClearField(r.historyTitle);
  ClearField(r.uParam);
  ClearField(r.title);
  // DeleteSettingSetData also empties each set's settingParam and frees its SettingItem entries.
  DeleteSettingSetData(&r.myNoc);
  DeleteSettingSetData(&r.myDiscipline);
}

void DeleteUpdateData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteUpdateData() \r\n");
  ClearField(UpdateData.name);
  ClearField(UpdateData.resultCode);
  ClearField(UpdateData.resultMsg);
}

void DeleteHelpInfoData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteHelpInfoData() \r\n");
  HelpInfoRecord& r = HelpInfoData;
  ClearField(r.historyTitle);
  ClearField(r.title);
  ClearField(r.tel);
  ClearField(r.remark);
}

void DeleteStaticInfoData() {
  DebugTrace(u"[CZorvTesra_DataManager] DeleteStaticInfoData() \r\n");
  StaticInfoRecord& r = StaticInfoData;
  ClearPageInfo(&r);
  // Each list set and each combo is freed together with its items, and both lists end up empty.
  FreeListSets(r.lists);
  FreeComboSets(r.combos);
  ClearField(r.imageId);
  ClearField(r.remark);
}

namespace {

// Rows pairing each page type with its Set function, listed in page-type order. The static_assert
// below stops the build when OneRowPerType rejects the rows, and its message states the rule: one
// function per message type, in type order.
constexpr PageTypeRow<PageSetFunc> kSetRows[] = {
    {PAGE_LINK_LIST, SetLinkListData},
    {PAGE_MEDALS_INFO, SetMedalsInfoData},
    {PAGE_EVENT_LIST, SetEventListData},
    {PAGE_RESULT_INFO, SetResultInfoData},
    {PAGE_NOC_LIST, SetNocListData},
    {PAGE_DISCIPLINE_LIST, SetDisciplineListData},
    {PAGE_UNIT_LIST, SetUnitListData},
    {PAGE_CALENDAR_INFO, SetCalendarInfoData},
    {PAGE_SPORTS_INFO, SetSportsInfoData},
    {PAGE_NEWS_LIST, SetNewsListData},
    {PAGE_NEWS_DETAIL, SetNewsDetailData},
    {PAGE_VENUE_LIST, SetVenueListData},
    {PAGE_WEATHER_INFO, SetWeatherInfoData},
    {PAGE_MYZORV_INFO, SetMyZorvInfoData},
    {PAGE_SETTING_INFO, SetSettingInfoData},
    {PAGE_UPDATE, SetUpdateData},
    {PAGE_HELP_INFO, SetHelpInfoData},
    {PAGE_STATIC_INFO, SetStaticInfoData},
};
static_assert(OneRowPerType(kSetRows), "g_pfnSetPageData: one Set function per message type, in type order");

// Delete counterparts, listed in the same page-type order as kSetRows and checked by the same
// rule.
constexpr PageTypeRow<PageDeleteFunc> kDeleteRows[] = {
    {PAGE_LINK_LIST, DeleteLinkListData},
    {PAGE_MEDALS_INFO, DeleteMedalsInfoData},
    {PAGE_EVENT_LIST, DeleteEventListData},
    {PAGE_RESULT_INFO, DeleteResultInfoData},
    {PAGE_NOC_LIST, DeleteNocListData},
    {PAGE_DISCIPLINE_LIST, DeleteDisciplineListData},
    {PAGE_UNIT_LIST, DeleteUnitListData},
    {PAGE_CALENDAR_INFO, DeleteCalendarInfoData},
    {PAGE_SPORTS_INFO, DeleteSportsInfoData},
    {PAGE_NEWS_LIST, DeleteNewsListData},
    {PAGE_NEWS_DETAIL, DeleteNewsDetailData},
    {PAGE_VENUE_LIST, DeleteVenueListData},
    {PAGE_WEATHER_INFO, DeleteWeatherInfoData},
    {PAGE_MYZORV_INFO, DeleteMyZorvInfoData},
    {PAGE_SETTING_INFO, DeleteSettingInfoData},
    {PAGE_UPDATE, DeleteUpdateData},
    {PAGE_HELP_INFO, DeleteHelpInfoData},
    {PAGE_STATIC_INFO, DeleteStaticInfoData},
};
static_assert(OneRowPerType(kDeleteRows), "g_pfnDeletePageData: one Delete function per message type, in type order");

}  // namespace

// constinit requires constant initialisation, so both tables are filled before any dynamic
// initialiser runs, including those in other files. Each table has PAGE_MESSAGE_TYPE_COUNT entries
// built from the rows above.
constinit const std::array<PageSetFunc, PAGE_MESSAGE_TYPE_COUNT> g_pfnSetPageData = ValuesByType(kSetRows);
constinit const std::array<PageDeleteFunc, PAGE_MESSAGE_TYPE_COUNT> g_pfnDeletePageData =
    ValuesByType(kDeleteRows);
