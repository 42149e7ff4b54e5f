// The eighteen page records: what each Set copies, when it fails, that Delete empties the record,
// and that no text overruns its field.
#include <gtest/gtest.h>

#include <string>

#include "PageRecords.h"
#include "pal/trace.h"
#include "parse_fixture.h"

namespace {

using parse_test::DeviceRootTest;

// Checks every element, not just the first, so Delete must clear the whole field and not only its
// leading character.
template <size_t N>
bool Empty(const WCHAR (&field)[N]) {
  for (WCHAR c : field) {
    if (c != 0) return false;
  }
  return true;
}
// Copies the field up to its first NUL.
template <size_t N>
std::u16string Str(const WCHAR (&field)[N]) {
  return std::u16string(field, std::char_traits<char16_t>::length(field));
}
// For texts the records keep on the heap, such as header cells, row lines and the news body.
std::u16string Str(const void* heapText) { return std::u16string(static_cast<const WCHAR*>(heapText)); }

// Returns the entry at index cast to T, or null when FindIndex finds no such position. The cast is
// unchecked, so T must match what the list holds.
template <class T>
T* At(const CPtrList& list, int index) {
  POSITION pos = list.FindIndex(index);
  return pos ? static_cast<T*>(list.GetAt(pos)) : nullptr;
}

// The four head fields shared by records that take historytitle, uparam, title and subtitle.
bool EmptyHead(const PageInfo& p) {
  return Empty(p.historyTitle) && Empty(p.uParam) && Empty(p.title) && Empty(p.subTitle);
}
// All eight fields of a medal row, used for the myCountry record.
bool EmptyItem(const MedalCountItem& m) {
  return Empty(m.nocId) && Empty(m.rank) && Empty(m.noc) && Empty(m.gold) && Empty(m.silver) &&
         Empty(m.bronze) && Empty(m.total) && Empty(m.param);
}
bool EmptyNotice(const NoticeInfo& n) { return Empty(n.name) && Empty(n.text); }
// A set counts as empty when both its name and its item list are empty; SettingSet also needs an
// empty settingParam.
bool EmptySet(const ItemSet& s) { return Empty(s.name) && s.items.IsEmpty(); }
bool EmptySet(const SettingSet& s) { return Empty(s.name) && Empty(s.settingParam) && s.items.IsEmpty(); }

// A document that fills every field of every record.
const std::u16string kRichData =
    u"<meta uparam=\"aid%3DA_IN_001\"><historytitle>H</historytitle><title>T</title><subtitle>S</subtitle>"
    u"<noc>Norway</noc><noc_rank>1</noc_rank><cur_page>1</cur_page><page_size>10</page_size>"
    u"<list_size>10</list_size><tot_size>30</tot_size><medal_gold_cnt>5</medal_gold_cnt>"
    u"<medal_silver_cnt>3</medal_silver_cnt><medal_bronze_cnt>2</medal_bronze_cnt><my_nocid>NOR</my_nocid>"
    u"<my_noc>Norway</my_noc><sportstype>summary</sportstype><scheduletitle>Sched</scheduletitle></meta>"
    u"<ddselected>2</ddselected>"
    u"<ddset name=\"view\"><dd id=\"1\" param=\"aid=A_ME_001\">Overall</dd><dd id=\"2\" "
    u"param=\"q\">Gold</dd></ddset>"
    u"<listset name=\"discipline\"><list param=\"aid=A_TO_002&amp;sport=BT\" disciplineid=\"BT\" "
    u"nocid=\"NOR\" "
    u"medalkind=\"G\" imageid=\"bt.png\">Biathlon</list></listset>"
    u"<listset name=\"my_discipline\"><settingparam>aid=A_SE_002</settingparam><list disciplineid=\"CC\">"
    u"<discipline>Cross</discipline></list></listset>"
    u"<listset name=\"unit\"><list>10:00|Sprint</list></listset>"
    u"<listset name=\"news\"><list>Headline</list></listset>"
    u"<listset name=\"my_noc\"><settingparam>aid=A_SE_001</settingparam><list nocid=\"NOR\"><noc>Norway</noc>"
    u"<delparam>d</delparam><iodparam iodyn=\"Y\">i</iodparam></list></listset>"
    u"<detail><event>E</event><discipline>D</discipline><venue>V</venue><remark>R</remark><date>2010-02-12</"
    u"date>"
    u"<imageid>pic.png</imageid><unit>U</unit><newsid>11</newsid><weatherid>sun</weatherid>"
    u"<temperature>-3</temperature><windspeed>4</windspeed><humidity>60</humidity><tel>+00</tel>"
    u"<status>Final</status><top>a|b</top><bottom>c|d</bottom><contentsid>c1</contentsid></detail>"
    u"<linkset name=\"myzorv\"><link param=\"aid=A_SE_001\">Settings</link></linkset>"
    u"<linkset name=\"tesra\"><link param=\"x\">Tesra</link></linkset>"
    u"<table><header><td>Rank</td><td>NOC</td></header><body><tr param=\"p\"><td>1</td><td>NOR</td>"
    u"<td>Norway</td><td>5</td><td>3</td><td>2</td><td>10</td></tr></body></table>"
    u"<popup name=\"update\"><resultcode>1</resultcode><resultmsg>New</resultmsg></popup>"
    u"<searchterm><time param=\"aid%3DA_TO_001\">10:00</time></searchterm><listselected>15</listselected>"
    u"<nodata name=\"medalcount\">m</nodata><nodata name=\"todayunit\">t</nodata><nodata "
    u"name=\"time\">tm</nodata>"
    u"<nodata name=\"medals\">md</nodata><nodata name=\"unit\">u</nodata><nodata name=\"news\">n</nodata>"
    u"<pageinfo><prevnavi><page param=\"p0\">prev</page></prevnavi><pageset><page "
    u"param=\"\">1</page></pageset>"
    u"<nextnavi><page param=\"p2\">next</page></nextnavi></pageinfo>";

// Each record, judged empty field by field (ComboSet positions are allowed to stay).
constexpr PageTypeRow<bool (*)()> kIsEmptyRows[] = {
    {PAGE_LINK_LIST, [] {
      return Empty(LinkListData.historyTitle) && Empty(LinkListData.uParam) && EmptySet(LinkListData.links);
    }},
    {PAGE_MEDALS_INFO, [] {
      const auto& r = MedalsInfoData;
      return EmptyHead(r) && EmptyItem(r.myCountry) && EmptySet(r.combo) && r.headerCells.IsEmpty() &&
             r.rows.IsEmpty() && EmptyNotice(r.medalNotice);
    }},
    {PAGE_EVENT_LIST, [] {
      const auto& r = EventListData;
      return EmptyHead(r) && EmptyItem(r.myCountry) && EmptySet(r.combo) && EmptySet(r.list) &&
             EmptySet(r.prevNavi) && EmptySet(r.pageSet) && EmptySet(r.nextNavi);
    }},
    {PAGE_RESULT_INFO, [] {
      const auto& r = ResultInfoData;
      return EmptyHead(r) && Empty(r.remark) && Empty(r.top) && Empty(r.imageId) && Empty(r.bottom);
    }},
    {PAGE_NOC_LIST, [] {
      const auto& r = NocListData;
      return EmptyHead(r) && Empty(r.myNocId) && Empty(r.myNoc) && EmptySet(r.combo) && EmptySet(r.list);
    }},
    {PAGE_DISCIPLINE_LIST, [] {
      const auto& r = DisciplineListData;
      return EmptyHead(r) && EmptySet(r.combo) && EmptySet(r.disciplines) && EmptySet(r.myDisciplines);
    }},
    {PAGE_UNIT_LIST, [] {
      const auto& r = UnitListData;
      return EmptyHead(r) && Empty(r.time) && Empty(r.timeParam) && EmptySet(r.list) && EmptySet(r.combo) &&
             EmptyNotice(r.unitNotice);
    }},
    {PAGE_CALENDAR_INFO, [] {
      const auto& r = CalendarInfoData;
      return EmptyHead(r) && Empty(r.listSelected) && EmptySet(r.combo) && EmptySet(r.list) &&
             EmptyNotice(r.timeNotice);
    }},
    {PAGE_SPORTS_INFO, [] {
      const auto& r = SportsInfoData;
      return Empty(r.historyTitle) && Empty(r.sportsType) && Empty(r.uParam) && Empty(r.title) &&
             Empty(r.subTitle) && EmptySet(r.combo) && Empty(r.discipline) && Empty(r.unit) &&
             Empty(r.event) && Empty(r.venue) && Empty(r.date) && Empty(r.status) &&
             r.headerCells.IsEmpty() && r.rows.IsEmpty() && EmptyNotice(r.notice);
    }},
    {PAGE_NEWS_LIST, [] {
      const auto& r = NewsListData;
      return Empty(r.historyTitle) && Empty(r.uParam) && Empty(r.title) && Empty(r.curPage) &&
             Empty(r.pageSize) && Empty(r.listSize) && Empty(r.totSize) && EmptySet(r.list) &&
             EmptySet(r.prevNavi) && EmptySet(r.pageSet) && EmptySet(r.nextNavi);
    }},
    {PAGE_NEWS_DETAIL, [] {
      const auto& r = NewsDetailData;
      return EmptyHead(r) && Empty(r.newsId) && r.body == nullptr && Empty(r.imageId) && r.contents.IsEmpty();
    }},
    {PAGE_VENUE_LIST, [] {
      const auto& r = VenueListData;
      return Empty(r.historyTitle) && Empty(r.uParam) && Empty(r.title) && EmptySet(r.list);
    }},
    {PAGE_WEATHER_INFO, [] {
      const auto& r = WeatherInfoData;
      return EmptyHead(r) && Empty(r.weatherId) && Empty(r.temperature) && Empty(r.windSpeed) &&
             Empty(r.humidity) && r.regions.IsEmpty();
    }},
    {PAGE_MYZORV_INFO, [] {
      const auto& r = MyZorvInfoData;
      return Empty(r.historyTitle) && Empty(r.uParam) && Empty(r.title) && Empty(r.scheduleTitle) &&
             r.headerCells.IsEmpty() && r.medals.IsEmpty() && EmptySet(r.myZorvLinks) &&
             EmptySet(r.tesraLinks) && EmptySet(r.units) && EmptySet(r.news) && EmptyNotice(r.medalsNotice) &&
             EmptyNotice(r.unitNotice) && EmptyNotice(r.newsNotice);
    }},
    {PAGE_SETTING_INFO, [] {
      const auto& r = SettingInfoData;
      return Empty(r.historyTitle) && Empty(r.uParam) && Empty(r.title) && EmptySet(r.myNoc) &&
             EmptySet(r.myDiscipline);
    }},
    {PAGE_UPDATE, [] { return Empty(UpdateData.name) && Empty(UpdateData.resultCode) && Empty(UpdateData.resultMsg); }},
    {PAGE_HELP_INFO, [] {
      const auto& r = HelpInfoData;
      return Empty(r.historyTitle) && Empty(r.title) && Empty(r.tel) && Empty(r.remark);
    }},
    {PAGE_STATIC_INFO, [] {
      const auto& r = StaticInfoData;
      return EmptyHead(r) && r.lists.IsEmpty() && r.combos.IsEmpty() && Empty(r.imageId) && Empty(r.remark);
    }},
};
// Fails the build unless the table has exactly one row per message type, in type order.
static_assert(OneRowPerType(kIsEmptyRows), "kIsEmpty: one check per message type, in type order");
// Turns the rows into an array indexed by message type, the same indexing as g_pfnSetPageData and
// g_pfnDeletePageData.
constexpr std::array<bool (*)(), PAGE_MESSAGE_TYPE_COUNT> kIsEmpty = ValuesByType(kIsEmptyRows);

class PageRecordsTest : public DeviceRootTest {
 protected:
  // The records are globals shared by every test. Deleting all of them here lets each test start
  // from empty records, which the first test asserts.
  void TearDown() override {
    for (PageDeleteFunc del : g_pfnDeletePageData) del();
    DeviceRootTest::TearDown();
  }

  // Loads <response><data>inner</data></response> into a fresh parser and runs the Set of `type`.
  BOOL Store(int type, const std::u16string& inner) {
    // A fresh parser on each call, kept in parser_ until the next Store or the end of the test.
    parser_ = std::make_unique<CZorvTesra_ProtocolParser>();
    const std::u16string doc =
        u"<response><resultcode>2000</resultcode><data>" + inner + u"</data></response>";
    // EXPECT, because gtest's ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(parser_->loadXML(doc.c_str()));
    // Calls the Set of the given type through the table, with the parser as its only input.
    return g_pfnSetPageData[type](parser_.get());
  }

  std::unique_ptr<CZorvTesra_ProtocolParser> parser_;
};

const char16_t kMeta[] =
    u"<meta "
    u"uparam=\"aid%3DA_IN_001\"><historytitle>H</historytitle><title>T</title><subtitle>S</subtitle></meta>";

// Every record starts empty, is filled by its Set from kRichData and is emptied by its Delete.
TEST_F(PageRecordsTest, EveryRecordIsFilledFromARichDocumentAndEmptiedByDelete) {
  PalTraceCapture trace;
  for (int type = 0; type < PAGE_MESSAGE_TYPE_COUNT; ++type) {
    SCOPED_TRACE(type);
    // ASSERT, because a record left filled by an earlier test would make the later checks
    // meaningless.
    ASSERT_TRUE(kIsEmpty[type]());
    EXPECT_TRUE(Store(type, kRichData));
    EXPECT_FALSE(kIsEmpty[type]());
    g_pfnDeletePageData[type]();
    EXPECT_TRUE(kIsEmpty[type]());
  }
  // Each Set and Delete writes a trace line in this exact form, ending with a space and CR LF.
  EXPECT_TRUE(trace.contains(u"[CZorvTesra_DataManager] SetMedalsInfoData() \r\n"));
  EXPECT_TRUE(trace.contains(u"[CZorvTesra_DataManager] DeleteStaticInfoData() \r\n"));
  // With eighteen types that is 18 × 2 = 36 Set and Delete lines plus 18 loadXML lines, 54 in all.
  EXPECT_EQ(trace.lines().size(), 2u * PAGE_MESSAGE_TYPE_COUNT + PAGE_MESSAGE_TYPE_COUNT);  // + loadXML lines
}

// For a response without data, and for a parser that never loaded a document, every Set returns
// TRUE and leaves its record empty.
TEST_F(PageRecordsTest, AnAnswerWithoutDataStoresNothing) {
  for (int type = 0; type < PAGE_MESSAGE_TYPE_COUNT; ++type) {
    SCOPED_TRACE(type);
    parser_ = std::make_unique<CZorvTesra_ProtocolParser>();
    ASSERT_TRUE(parser_->loadXML(u"<response><resultcode>2000</resultcode></response>"));
    EXPECT_TRUE(g_pfnSetPageData[type](parser_.get()));
    CZorvTesra_ProtocolParser empty;  // no document at all
    EXPECT_TRUE(g_pfnSetPageData[type](&empty));
    EXPECT_TRUE(kIsEmpty[type]());
  }
}

// Each "<x/>" set has a name but no items. The table records which Sets treat that as a failure.
// The discipline page checks only its named sets, and the myzorv page requires its "myzorv"
// linkset and "news" listset.
TEST_F(PageRecordsTest, SetFailsOnAnEmptySetOnlyWhereTheRecordRequiresIt) {
  const std::u16string noDd = u"<ddset name=\"d\"><x/></ddset>";
  const std::u16string noList = u"<listset name=\"l\"><x/></listset>";
  const std::u16string noLink = u"<linkset name=\"k\"><x/></linkset>";
  const struct {
    int type;
    std::u16string inner;
    BOOL result;
  } cases[] = {
      {PAGE_LINK_LIST, noLink, FALSE},
      {PAGE_MEDALS_INFO, noDd, FALSE},
      {PAGE_MEDALS_INFO, noList, TRUE},
      {PAGE_EVENT_LIST, noDd, FALSE},
      {PAGE_EVENT_LIST, noList, FALSE},
      {PAGE_RESULT_INFO, noDd + noList + noLink, TRUE},
      {PAGE_NOC_LIST, noDd, FALSE},
      {PAGE_NOC_LIST, noList, FALSE},
      {PAGE_DISCIPLINE_LIST, noDd, FALSE},
      {PAGE_DISCIPLINE_LIST, u"<listset name=\"discipline\"><x/></listset>", FALSE},
      {PAGE_DISCIPLINE_LIST, noList, TRUE},  // a listset of another name is skipped
      {PAGE_UNIT_LIST, noDd, TRUE},
      {PAGE_UNIT_LIST, noList, FALSE},
      {PAGE_CALENDAR_INFO, noDd, FALSE},
      {PAGE_CALENDAR_INFO, noList, FALSE},
      {PAGE_SPORTS_INFO, noDd + noList, TRUE},
      {PAGE_NEWS_LIST, noList, FALSE},
      {PAGE_NEWS_DETAIL, noDd + noList + noLink, TRUE},
      {PAGE_VENUE_LIST, noList, FALSE},
      {PAGE_WEATHER_INFO, noDd, FALSE},
      {PAGE_MYZORV_INFO, u"<linkset name=\"myzorv\"><x/></linkset>", FALSE},
      {PAGE_MYZORV_INFO, u"<listset name=\"news\"><x/></listset>", FALSE},
      {PAGE_MYZORV_INFO, noList + noLink, TRUE},
      {PAGE_SETTING_INFO, u"<listset name=\"my_noc\"><x/></listset>", TRUE},
      {PAGE_UPDATE, noDd + noList + noLink, TRUE},
      {PAGE_HELP_INFO, noDd + noList + noLink, TRUE},
      {PAGE_STATIC_INFO, noDd + noList, TRUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " "
                                    << std::string(c.inner.begin(), c.inner.end()));
    // The head comes from kMeta, so only the empty set decides the result.
    EXPECT_EQ(Store(c.type, kMeta + c.inner), c.result);
    // Cleared after each case, so the next case starts from an empty record.
    g_pfnDeletePageData[c.type]();
  }
}

// Set stops at the empty listset "b" but keeps what it stored before it. The list from "a" and the
// head stay, and the pageset after it is never read.
TEST_F(PageRecordsTest, AFailingSetKeepsWhatWasStoredBeforeIt) {
  EXPECT_FALSE(Store(PAGE_EVENT_LIST, std::u16string(kMeta) +
                                          u"<listset name=\"a\"><list>1</list><list>2</list></listset>"
                                          u"<listset name=\"b\"><x/></listset>"
                                          u"<pageinfo><pageset><page>1</page></pageset></pageinfo>"));
  EXPECT_EQ(EventListData.list.items.GetCount(), 2);
  EXPECT_EQ(Str(EventListData.list.name), u"a");
  EXPECT_EQ(Str(EventListData.title), u"T");
  EXPECT_TRUE(EmptySet(EventListData.pageSet));  // never reached
}

TEST_F(PageRecordsTest, MedalTable) {
  ASSERT_TRUE(Store(
      PAGE_MEDALS_INFO,
      u"<meta><my_nocid>NOR</my_nocid><noc_rank>1</noc_rank><noc>Norway</noc>"
      u"<medal_gold_cnt>5</medal_gold_cnt><medal_silver_cnt>3</medal_silver_cnt>"
      u"<medal_bronze_cnt>2</medal_bronze_cnt></meta><ddselected>b</ddselected>"
      u"<ddset name=\"v\"><dd id=\"a\">A</dd><dd id=\"b\" param=\"aid%3Dx\">B</dd></ddset>"
      u"<table><header><td>Rank</td><td/></header><body>"
      u"<tr "
      u"param=\"p%3D1\"><td>1</td><td>NOR</td><td>Norway</td><td>5</td><td>3</td><td>2</td><td>10</td></tr>"
      u"<tr><td>2</td><td>GER</td><td>Germany</td><td>4</td></tr></body></table>"
      u"<nodata name=\"other\">o</nodata><nodata name=\"medalcount\">none yet</nodata>"));
  const auto& r = MedalsInfoData;
  EXPECT_EQ(Str(r.myCountry.nocId), u"NOR");
  EXPECT_EQ(Str(r.myCountry.rank), u"1");
  EXPECT_EQ(Str(r.myCountry.bronze), u"2");
  // No total is given in meta, so the field stays empty.
  EXPECT_TRUE(Empty(r.myCountry.total));
  // ddselected "b" matches the second dd, giving position 1.
  EXPECT_EQ(r.combo.selected, 1);
  // %3D is stored decoded as '='.
  EXPECT_EQ(Str(At<LinkItem>(r.combo.items, 1)->param), u"aid=x");
  ASSERT_EQ(r.headerCells.GetCount(), 2);
  // An empty td still makes an entry, holding an empty string.
  EXPECT_EQ(Str(At<WCHAR>(r.headerCells, 1)), u"");
  ASSERT_EQ(r.rows.GetCount(), 2);
  const MedalCountItem* first = At<MedalCountItem>(r.rows, 0);
  EXPECT_EQ(Str(first->rank), u"1");
  EXPECT_EQ(Str(first->nocId), u"NOR");
  EXPECT_EQ(Str(first->noc), u"Norway");
  EXPECT_EQ(Str(first->gold), u"5");
  EXPECT_EQ(Str(first->silver), u"3");
  EXPECT_EQ(Str(first->bronze), u"2");
  EXPECT_EQ(Str(first->total), u"10");
  EXPECT_EQ(Str(first->param), u"p=1");
  const MedalCountItem* shortRow = At<MedalCountItem>(r.rows, 1);
  EXPECT_EQ(Str(shortRow->gold), u"4");
  // The second row has four cells; the missing silver, bronze and total stay empty.
  EXPECT_TRUE(Empty(shortRow->silver) && Empty(shortRow->bronze) && Empty(shortRow->total));
  // Only the nodata named "medalcount" is used; "other" is ignored.
  EXPECT_EQ(Str(r.medalNotice.text), u"none yet");
}

TEST_F(PageRecordsTest, ComboPreselection) {
  const struct {
    const char* name;
    std::u16string inner;
    int selected;
  } cases[] = {
      {"second matches", u"<ddselected>2</ddselected><ddset><dd id=\"1\">a</dd><dd id=\"2\">b</dd></ddset>",
       1},
      {"empty choice", u"<ddset><dd id=\"1\">a</dd><dd id=\"2\">b</dd></ddset>", 0},
      {"no match", u"<ddselected>9</ddselected><ddset><dd id=\"1\">a</dd><dd id=\"2\">b</dd></ddset>", 0},
      {"last match wins",
       u"<ddselected>1</ddselected><ddset><dd id=\"1\"/><dd id=\"1\"/><dd id=\"2\"/></ddset>", 1},
      // The position counts within the ddset being added.
      {"second ddset",
       u"<ddselected>z</ddselected><ddset><dd id=\"a\"/><dd id=\"b\"/></ddset><ddset><dd id=\"c\"/><dd "
       u"id=\"z\"/></ddset>",
       1},
      {"match then none",
       u"<ddselected>b</ddselected><ddset><dd id=\"a\"/><dd id=\"b\"/></ddset><ddset><dd id=\"c\"/></ddset>",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting 7 shows that Set always resets the position. It becomes 0 when nothing matches, but
    // a later ddset with no match does not undo an earlier match. In "match then none", b gives 1
    // in the first set, and the second set keeps it.
    MedalsInfoData.combo.selected = 7;  // what an earlier page left
    ASSERT_TRUE(Store(PAGE_MEDALS_INFO, c.inner));
    EXPECT_EQ(MedalsInfoData.combo.selected, c.selected);
    DeleteMedalsInfoData();
    // Delete leaves the position as Set chose it.
    EXPECT_EQ(MedalsInfoData.combo.selected, c.selected);  // survives the Delete
  }
}

TEST_F(PageRecordsTest, BuildersAppendToSetsThatAlreadyHoldItems) {
  ASSERT_TRUE(Store(PAGE_EVENT_LIST,
                    u"<listset name=\"first\"><list>1</list><list>2</list></listset>"
                    u"<listset name=\"second\"><list>3</list><list>4</list><list>5</list></listset>"));
  // The second listset is appended to the first's items, 2 + 3 = 5, and the record takes the name
  // of the last set.
  EXPECT_EQ(EventListData.list.items.GetCount(), 5);
  EXPECT_EQ(Str(EventListData.list.name), u"second");
  EXPECT_EQ(Str(At<PageListItem>(EventListData.list.items, 4)->text), u"5");
  // The same Delete used per set clears both the name and the items.
  DeleteListSetData(&EventListData.list);
  EXPECT_TRUE(EmptySet(EventListData.list));
}

TEST_F(PageRecordsTest, ListsNavigationAndNamedSets) {
  ASSERT_TRUE(Store(
      PAGE_DISCIPLINE_LIST,
      u"<listset name=\"discipline\"><list disciplineid=\"BT\" param=\"a%26b\">Biathlon</list></listset>"
      u"<listset name=\"third\"><list>skip</list></listset>"
      u"<listset name=\"my_discipline\"><list disciplineid=\"CC\">Cross</list></listset>"));
  EXPECT_EQ(DisciplineListData.disciplines.items.GetCount(), 1);
  // Only the "discipline" and "my_discipline" sets are stored; "third" is skipped, and %26 is
  // decoded to '&'.
  EXPECT_EQ(Str(At<PageListItem>(DisciplineListData.disciplines.items, 0)->param), u"a&b");
  EXPECT_EQ(DisciplineListData.myDisciplines.items.GetCount(), 1);
  EXPECT_EQ(Str(At<PageListItem>(DisciplineListData.myDisciplines.items, 0)->disciplineId), u"CC");

  ASSERT_TRUE(
      Store(PAGE_NEWS_LIST,
            u"<meta><cur_page>2</cur_page><tot_size>123456789</tot_size></meta>"
            u"<listset name=\"news\"><list imageid=\"t1.jpg\">Headline</list></listset>"
            u"<pageinfo><prevnavi><page param=\"aid%3Dp1\">prev</page></prevnavi>"
            u"<pageset><page param=\"\">1</page><page param=\"aid%3Dp2\">2</page></pageset></pageinfo>"));
  EXPECT_EQ(Str(NewsListData.curPage), u"2");
  // tot_size keeps its first seven characters, so 123456789 becomes 1234567.
  EXPECT_EQ(Str(NewsListData.totSize), u"1234567");
  // Navigation sets take their element name, such as prevnavi or pageset, as their set name.
  EXPECT_EQ(Str(NewsListData.prevNavi.name), u"prevnavi");
  EXPECT_EQ(Str(At<LinkItem>(NewsListData.prevNavi.items, 0)->param), u"aid=p1");
  EXPECT_EQ(Str(NewsListData.pageSet.name), u"pageset");
  EXPECT_EQ(NewsListData.pageSet.items.GetCount(), 2);
  EXPECT_TRUE(EmptySet(NewsListData.nextNavi));

  ASSERT_TRUE(Store(PAGE_LINK_LIST, std::u16string(kMeta) +
                                        u"<linkset name=\"a\"><link param=\"x\">X</link></linkset>"
                                        u"<linkset name=\"b\"><link>Y</link><link>Z</link></linkset>"));
  EXPECT_EQ(Str(LinkListData.uParam), u"aid=A_IN_001");
  // Links from both linksets are appended, 1 + 2 = 3, and the last set's name is kept.
  EXPECT_EQ(LinkListData.links.items.GetCount(), 3);
  EXPECT_EQ(Str(LinkListData.links.name), u"b");
}

TEST_F(PageRecordsTest, UnitCalendarSportsAndWeatherPages) {
  ASSERT_TRUE(Store(PAGE_UNIT_LIST,
                    u"<searchterm><time param=\"aid%3DA_TO_001%26t%3D10\">10:00</time></searchterm>"
                    u"<nodata name=\"todayunit\">No events</nodata>"));
  EXPECT_EQ(Str(UnitListData.time), u"10:00");
  // The time parameter is stored decoded: %3D becomes '=' and %26 becomes '&'.
  EXPECT_EQ(Str(UnitListData.timeParam), u"aid=A_TO_001&t=10");
  EXPECT_EQ(Str(UnitListData.unitNotice.text), u"No events");

  ASSERT_TRUE(Store(PAGE_CALENDAR_INFO, u"<listselected>15</listselected><nodata name=\"time\">t</nodata>"));
  EXPECT_EQ(Str(CalendarInfoData.listSelected), u"15");
  EXPECT_EQ(Str(CalendarInfoData.timeNotice.name), u"time");

  ASSERT_TRUE(Store(
      PAGE_SPORTS_INFO,
      u"<meta><sportstype>result</sportstype></meta>"
      u"<table><header><td>Rank</td><td>A much longer header cell</td></header>"
      u"<body><tr><td>a</td><td></td></tr><tr><td>1</td><td>A. B</td><td>x</td></tr></body></table>"
      u"<nodata name=\"one\">1</nodata><nodata name=\"two\">2</nodata><nodata name=\"three\">3</nodata>"));
  const auto& s = SportsInfoData;
  EXPECT_EQ(Str(s.sportsType), u"result");
  EXPECT_EQ(Str(At<WCHAR>(s.headerCells, 1)), u"A much longer header cell");
  // Each cell is followed by ';' and an empty cell becomes a space, so the cells "a" and "" give
  // "a; ;".
  EXPECT_EQ(Str(At<WCHAR>(s.rows, 0)), u"a; ;");
  EXPECT_EQ(Str(At<WCHAR>(s.rows, 1)), u"1;A. B;x;");
  // With three nodata elements, the last one wins.
  EXPECT_EQ(Str(s.notice.name), u"three");
  EXPECT_EQ(Str(s.notice.text), u"3");

  // Four ddsets share one ddselected. Each keeps its own position, c2 at index 1.
  std::u16string regions = u"<ddselected>c2</ddselected>";
  for (int i = 0; i < 4; ++i) {
    regions += u"<ddset name=\"R" + std::u16string(1, char16_t(u'0' + i)) +
               u"\"><dd id=\"c1\">City 1</dd><dd id=\"c2\">City 2</dd></ddset>";
  }
  ASSERT_TRUE(
      Store(PAGE_WEATHER_INFO, regions + u"<detail><temperature>-12.5\u00b0C!</temperature></detail>"));
  ASSERT_EQ(WeatherInfoData.regions.GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const ComboSet* region = At<ComboSet>(WeatherInfoData.regions, i);
    EXPECT_EQ(Str(region->name), u"R" + std::u16string(1, char16_t(u'0' + i)));
    EXPECT_EQ(region->selected, 1);
    EXPECT_EQ(region->items.GetCount(), 2);
  }
  // The eight-character temperature keeps its first seven, dropping the '!'.
  EXPECT_EQ(Str(WeatherInfoData.temperature), u"-12.5\u00b0C");
}

TEST_F(PageRecordsTest, NewsDetailPairsContentsWithSavedAttachments) {
  const std::string doc = "<response><data><detail><newsid>11</newsid><remark>" + std::string(5000, 'r') +
                          "</remark><contentsid>p1.txt</contentsid><contentsid>p2.png</contentsid>"
                          "<contentsid>p3.txt</contentsid></detail></data></response>";
  parser_ = std::make_unique<CZorvTesra_ProtocolParser>();
  ASSERT_TRUE(parse_test::ParseBody(*parser_, parse_test::Multipart({
                                                  {parse_test::XmlPart(), doc},
                                                  {"Content-Type: image/png\nzorv-content-id: p2.png", "png"},
                                              })));
  // The Set runs on a parser that holds both the document and the saved p2.png.
  ASSERT_TRUE(SetNewsDetailData(parser_.get()));
  const auto& r = NewsDetailData;
  ASSERT_NE(r.body, nullptr);
  // The news body lives on the heap and keeps all 5000 characters, unlike the fixed-width fields.
  EXPECT_EQ(std::u16string(r.body), std::u16string(5000, u'r'));
  ASSERT_EQ(r.contents.GetCount(), 3);
  // One attachment for three contents: the first takes its kind, the rest have none.
  EXPECT_EQ(At<ContentItem>(r.contents, 0)->kind, ATTACHMENT_PICTURE);
  EXPECT_EQ(At<ContentItem>(r.contents, 1)->kind, ATTACHMENT_NONE);
  EXPECT_EQ(At<ContentItem>(r.contents, 2)->kind, ATTACHMENT_NONE);
  EXPECT_EQ(Str(At<ContentItem>(r.contents, 2)->contentsId), u"p3.txt");
}

TEST_F(PageRecordsTest, SettingsUpdateHelpAndStaticPages) {
  ASSERT_TRUE(Store(
      PAGE_SETTING_INFO,
      u"<listset name=\"my_noc\"><settingparam>aid=A_SE_001</settingparam>"
      u"<list nocid=\"NOR\"><noc>Norway</noc><delparam>d</delparam><iodparam iodyn=\"YN\">i</iodparam></list>"
      u"<list nocid=\"SWE\"><noc>Sweden</noc></list></listset>"
      u"<listset name=\"my_discipline\"><list "
      u"disciplineid=\"BT\"><discipline>Biathlon</discipline></list></listset>"));
  const SettingItem* nor = At<SettingItem>(SettingInfoData.myNoc.items, 0);
  EXPECT_EQ(Str(SettingInfoData.myNoc.settingParam), u"aid=A_SE_001");
  EXPECT_EQ(Str(nor->noc), u"Norway");
  EXPECT_EQ(Str(nor->iodParam), u"i");
  EXPECT_EQ(Str(nor->iodyn), u"Y");
  EXPECT_TRUE(Empty(At<SettingItem>(SettingInfoData.myNoc.items, 1)->iodyn));
  EXPECT_EQ(Str(At<SettingItem>(SettingInfoData.myDiscipline.items, 0)->discipline), u"Biathlon");

  ASSERT_TRUE(Store(PAGE_UPDATE,
                    u"<popup name=\"update\"><resultcode>12</resultcode><resultmsg>New</resultmsg></popup>"));
  // The result code keeps one character, so "12" becomes "1".
  EXPECT_EQ(Str(UpdateData.resultCode), u"1");
  EXPECT_EQ(Str(UpdateData.resultMsg), u"New");

  ASSERT_TRUE(Store(PAGE_HELP_INFO, u"<detail><tel>+00 000</tel><remark>" + std::u16string(3000, u'h') +
                                        u"</remark></detail>"));
  // The help remark is a fixed field cut at 2047 characters, not a heap text.
  EXPECT_EQ(Str(HelpInfoData.remark), std::u16string(2047, u'h'));
  EXPECT_EQ(Str(HelpInfoData.tel), u"+00 000");

  ASSERT_TRUE(
      Store(PAGE_STATIC_INFO,
            u"<ddselected>2</ddselected>"
            u"<ddset name=\"a\"><dd id=\"1\"/><dd id=\"2\"/></ddset><ddset name=\"b\"><dd id=\"2\"/></ddset>"
            u"<listset name=\"x\"><list>1</list></listset><listset name=\"y\"><list>2</list></listset>"
            u"<detail><imageid>pic.png</imageid></detail>"));
  ASSERT_EQ(StaticInfoData.lists.GetCount(), 2);
  EXPECT_EQ(Str(At<ItemSet>(StaticInfoData.lists, 1)->name), u"y");
  ASSERT_EQ(StaticInfoData.combos.GetCount(), 2);
  // Each combo matches ddselected "2" within itself: index 1 in set "a" and index 0 in set "b".
  EXPECT_EQ(At<ComboSet>(StaticInfoData.combos, 0)->selected, 1);
  EXPECT_EQ(At<ComboSet>(StaticInfoData.combos, 1)->selected, 0);
  EXPECT_EQ(Str(StaticInfoData.imageId), u"pic.png");
}

TEST_F(PageRecordsTest, OverlongTextsAreCutAtTheirFieldWidth) {
  const std::u16string longText(400, u'x');
  // Every text is longer than its field; each check below names the width as the number of
  // characters kept.
  ASSERT_TRUE(Store(PAGE_EVENT_LIST, u"<meta uparam=\"" + longText + u"\"><title>" + longText +
                                         u"</title><my_nocid>NORWAY</my_nocid></meta>"
                                         u"<ddset name=\"" +
                                         longText + u"\"><dd id=\"1\" param=\"" + longText + u"\">" +
                                         longText +
                                         u"</dd></ddset>"
                                         u"<listset name=\"l\"><list medalkind=\"GOLDMEDAL\" "
                                         u"disciplineid=\"BTX\" nocid=\"NORX\" imageid=\"" +
                                         longText + u"\">" + longText + u"</list></listset>"));
  const auto& r = EventListData;
  EXPECT_EQ(Str(r.uParam), std::u16string(254, u'x'));
  EXPECT_EQ(Str(r.title), std::u16string(127, u'x'));
  // The empty subtitle shows that the cut title did not run into the next field.
  EXPECT_TRUE(Empty(r.subTitle));  // the neighbour is untouched
  // Three-character ids keep NOR of NORWAY and NORX; the discipline id keeps two and medalKind
  // keeps seven.
  EXPECT_EQ(Str(r.myCountry.nocId), u"NOR");
  EXPECT_EQ(Str(r.combo.name), std::u16string(31, u'x'));
  const LinkItem* dd = At<LinkItem>(r.combo.items, 0);
  EXPECT_EQ(Str(dd->param), std::u16string(254, u'x'));
  EXPECT_EQ(Str(dd->text), std::u16string(254, u'x'));
  const PageListItem* item = At<PageListItem>(r.list.items, 0);
  EXPECT_EQ(Str(item->medalKind), u"GOLDMED");
  EXPECT_EQ(Str(item->imageId), std::u16string(127, u'x'));
  EXPECT_EQ(Str(item->disciplineId), u"BT");
  EXPECT_EQ(Str(item->nocId), u"NOR");
  EXPECT_EQ(Str(item->text), std::u16string(254, u'x'));

  ASSERT_TRUE(Store(PAGE_MEDALS_INFO, u"<table><header><td>" + longText +
                                          u"</td></header></table>"
                                          u"<nodata name=\"" +
                                          longText + u"\">" + longText + u"</nodata>"));
  // A header cell is cut to 31 characters even though it lives on the heap.
  EXPECT_EQ(Str(At<WCHAR>(MedalsInfoData.headerCells, 0)), std::u16string(31, u'x'));

  ASSERT_TRUE(Store(PAGE_SPORTS_INFO, u"<nodata name=\"" + longText + u"\">" + longText + u"</nodata>"));
  EXPECT_EQ(Str(SportsInfoData.notice.name), std::u16string(31, u'x'));
  EXPECT_EQ(Str(SportsInfoData.notice.text), std::u16string(254, u'x'));

  ASSERT_TRUE(Store(PAGE_NEWS_DETAIL, u"<detail><contentsid>" + longText + u"</contentsid></detail>"));
  // contentsId keeps 255 characters, one more than the 254 of the param and text fields.
  EXPECT_EQ(Str(At<ContentItem>(NewsDetailData.contents, 0)->contentsId), std::u16string(255, u'x'));
}

// A text holding a NUL (a decoded "%00") ends at it in its field, as a string copy would: nothing
// after it is copied, wherever it stands in the text.
TEST_F(PageRecordsTest, ATextEndsAtANulInsideIt) {
  // 36 characters, so the full tail after the NUL is longer than any cut position.
  const std::u16string tail = u"abcdefghijklmnopqrstuvwxyz0123456789";
  // Positions at 0, 1, 30, and on both sides of 8 and 16.
  const size_t positions[] = {0, 1, 7, 8, 9, 15, 16, 17, 30};
  std::u16string lists;
  // Each param holds `at` characters of the tail, then %00, then the whole tail.
  for (size_t at : positions) lists += u"<list param=\"" + tail.substr(0, at) + u"%00" + tail + u"\">t</list>";
  ASSERT_TRUE(Store(PAGE_EVENT_LIST, u"<listset name=\"l\">" + lists + u"</listset>"));
  ASSERT_EQ(EventListData.list.items.GetCount(), static_cast<INT_PTR>(std::size(positions)));
  for (size_t i = 0; i < std::size(positions); ++i) {
    SCOPED_TRACE(positions[i]);
    const PageListItem* item = At<PageListItem>(EventListData.list.items, static_cast<int>(i));
    // Only the part before the decoded NUL is kept.
    EXPECT_EQ(Str(item->param), tail.substr(0, positions[i]));
    // The rest of the field is as the new item had it: empty.
    for (size_t k = positions[i]; k < std::size(item->param); ++k) ASSERT_EQ(item->param[k], 0) << k;
  }
}

}  // namespace
