// The element classes' rules: which children and attributes are read, which elements are dropped,
// and that no DOM object outlives the load.
#include <gtest/gtest.h>

#include <string>

#include "CZorvTesra_ProtocolParser.h"
#include "CZorvTesra_XmlElements.h"
#include "pal/com.h"
#include "pal/trace.h"
#include "pal/xmldom.h"

// Model texts print as the text they hold when an expectation fails.
void PrintTo(const XmlText& text, std::ostream* os) { *os << ::testing::PrintToString(text.str()); }

namespace {

// Initialises COM for each test and records the live XML DOM object count. TearDown runs while
// parser_ still exists, so the matching count there shows that the model keeps no DOM object once
// loadXML has returned.
class DocumentModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    live_ = PalXmlLiveObjectCount();
  }
  void TearDown() override {
    EXPECT_EQ(PalXmlLiveObjectCount(), live_);
    CoUninitialize();
  }

  // The data element of `<response><resultcode>2000</resultcode><data>inner</data></response>`.
  const CZorvTesra_XmlData* Data(const std::u16string& inner) {
    // Wraps inner in a response with result code 2000 and an x namespace declared, so tests can
    // use prefixed names; the result is null when the load gives no response.
    const std::u16string doc =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><response xmlns:x=\"urn:x\">"
        u"<resultcode>2000</resultcode><data>" +
        inner + u"</data></response>";
    // A failed load is reported here, but the test carries on with whatever GetResponse gives.
    EXPECT_TRUE(parser_.loadXML(doc.c_str()));
    const CZorvTesra_XmlResponse* response = parser_.GetResponse();
    return response ? response->GetData() : nullptr;
  }

  CZorvTesra_ProtocolParser parser_;
  long live_ = 0;
};

// The root's name is not checked and data is optional: a result code and a message make a
// response. An empty or unclosed root fails to load and leaves no response.
TEST_F(DocumentModelTest, ResponseWithoutDataLoadsAndWithoutChildrenFails) {
  PalTraceCapture trace;
  EXPECT_TRUE(
      parser_.loadXML(u"<anything><resultcode>4000</resultcode><resultmsg>No</resultmsg></anything>"));
  ASSERT_NE(parser_.GetResponse(), nullptr);
  EXPECT_EQ(parser_.GetResponse()->GetResultCode(), u"4000");
  EXPECT_EQ(parser_.GetResponse()->GetResultMsg(), u"No");
  EXPECT_EQ(parser_.GetResponse()->GetData(), nullptr);

  CZorvTesra_ProtocolParser other;
  EXPECT_FALSE(other.loadXML(u"<response/>"));
  EXPECT_FALSE(other.loadXML(u"<response>"));
  EXPECT_EQ(other.GetResponse(), nullptr);
  // Three lines, one for each loadXML call, whether it succeeded or failed.
  EXPECT_EQ(trace.lines(), std::vector<std::u16string>(3, u"[CZorvTesra_ProtocolParser] loadXML() \r\n"));
}

TEST_F(DocumentModelTest, ElementsWithoutChildNodesAreDroppedButAttributeOnlyOnesKept) {
  // Empty meta, listset and nextnavi elements are dropped even when they have attributes. Empty
  // link, dd, nodata, page, time and date elements are kept, with their attributes read and their
  // texts empty.
  const CZorvTesra_XmlData* data = Data(
      u"<meta uparam=\"aid%3DA_IN_001\"/>"
      u"<linkset name=\"s\"><link param=\"p\"/><link>t</link></linkset>"
      u"<ddset name=\"d\"><dd id=\"1\"/></ddset><nodata name=\"n\"/>"
      u"<pageinfo><pageset><page param=\"q\"/></pageset><nextnavi/></pageinfo>"
      u"<searchterm><time param=\"a%20b\"/><date/></searchterm><listset name=\"empty\"/>");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetMeta(), nullptr);
  EXPECT_EQ(data->GetListSetCount(), 0);
  ASSERT_EQ(data->GetLinkSetCount(), 1);
  const CZorvTesra_XmlLinkSet* links = data->GetLinkSetAt(0);
  ASSERT_EQ(links->GetLinkCount(), 2);
  EXPECT_EQ(links->GetLinkAt(0)->GetParam(), u"p");
  EXPECT_EQ(links->GetLinkAt(0)->GetText(), u"");
  EXPECT_EQ(links->GetLinkAt(1)->GetText(), u"t");
  EXPECT_EQ(data->GetDdSetAt(0)->GetDdAt(0)->GetId(), u"1");
  EXPECT_EQ(data->GetNoDataAt(0)->GetName(), u"n");
  ASSERT_NE(data->GetPageInfo(), nullptr);
  EXPECT_EQ(data->GetPageInfo()->GetPageSet()->GetPageAt(0)->GetParam(), u"q");
  EXPECT_EQ(data->GetPageInfo()->GetNextNavi(), nullptr);
  ASSERT_NE(data->GetSearchTerm(), nullptr);
  // param is URL-decoded: %20 becomes a space.
  EXPECT_EQ(data->GetSearchTerm()->GetTime()->GetParam(), u"a b");
  EXPECT_NE(data->GetSearchTerm()->GetDate(), nullptr);
}

TEST_F(DocumentModelTest, NamesMatchExactlyWithPrefixesIgnoredAndTheLastOneWins) {
  // Names match case-sensitively, so Meta and TITLE are skipped; the x: prefix is ignored, so
  // x:meta counts as meta. A later meta, title or ddselected replaces an earlier one.
  const CZorvTesra_XmlData* data = Data(
      u"<Meta><title>caps</title></Meta>"
      u"<meta><title>first</title></meta>"
      u"<x:meta><title>one</title><title>two</title><TITLE>no</TITLE></x:meta>"
      u"<ddselected>a</ddselected><ddselected>b</ddselected><unknown>u</unknown>");
  ASSERT_NE(data, nullptr);
  ASSERT_NE(data->GetMeta(), nullptr);
  EXPECT_EQ(data->GetMeta()->GetTitle(), u"two");
  EXPECT_EQ(data->GetDdSelected(), u"b");
}

TEST_F(DocumentModelTest, OnlyParamAndUparamAreDecoded) {
  // Percent-decoding applies only to param and uparam attributes; names, ids, titles and texts
  // keep %xx as written.
  const CZorvTesra_XmlData* data = Data(
      u"<meta uparam=\"aid%3DA_ME_001%26cateid%3D03\"><title>%41</title></meta>"
      u"<ddset name=\"a%3Db\"><dd id=\"%31\" param=\"x%3Dy\">%41</dd></ddset>"
      u"<table name=\"t%3D\"><body><tr param=\"r%3D1\"><td>%41</td></tr></body></table>");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetMeta()->GetUparam(), u"aid=A_ME_001&cateid=03");
  EXPECT_EQ(data->GetMeta()->GetTitle(), u"%41");
  const CZorvTesra_XmlDdSet* ddSet = data->GetDdSetAt(0);
  EXPECT_EQ(ddSet->GetName(), u"a%3Db");
  EXPECT_EQ(ddSet->GetDdAt(0)->GetId(), u"%31");
  EXPECT_EQ(ddSet->GetDdAt(0)->GetParam(), u"x=y");
  EXPECT_EQ(ddSet->GetDdAt(0)->GetText(), u"%41");
  EXPECT_EQ(data->GetTable()->GetBody()->GetTrAt(0)->GetParam(), u"r=1");
  EXPECT_EQ(std::u16string(data->GetTable()->GetBody()->GetTrAt(0)->GetTdAt(0)), u"%41");
}

TEST_F(DocumentModelTest, TableCellsAndListTexts) {
  // An empty header td reads as empty, but an empty td in a body row reads as one space; cell
  // indexes outside the row give null. A list's text joins all descendant texts (A, Norway, d, i),
  // while noc and iodparam are also read on their own.
  const CZorvTesra_XmlData* data = Data(
      u"<table><header><td>Rank</td><td></td></header>"
      u"<body><tr><td>1</td><td/><td>x</td></tr></body></table>"
      u"<listset name=\"my_noc\"><settingparam>s</settingparam>"
      u"<list nocid=\"NOR\">A<noc>Norway</noc><delparam>d</delparam><iodparam iodyn=\"Y\">i</iodparam></list>"
      u"</listset>"
      u"<detail><contentsid>c1</contentsid><remark>r</remark><contentsid>c2</contentsid></detail>");
  ASSERT_NE(data, nullptr);
  const CZorvTesra_XmlTableHeader* header = data->GetTable()->GetHeader();
  ASSERT_EQ(header->GetTdCount(), 2);
  EXPECT_EQ(std::u16string(header->GetTdAt(1)), u"");
  const CZorvTesra_XmlTableRow* row = data->GetTable()->GetBody()->GetTrAt(0);
  ASSERT_EQ(row->GetTdCount(), 3);
  EXPECT_EQ(std::u16string(row->GetTdAt(1)), u" ");
  EXPECT_EQ(row->GetTdAt(3), nullptr);
  EXPECT_EQ(row->GetTdAt(-1), nullptr);

  const CZorvTesra_XmlList* list = data->GetListSetAt(0)->GetListAt(0);
  EXPECT_EQ(list->GetText(), u"ANorwaydi");  // all descendant text
  EXPECT_EQ(list->GetNoc(), u"Norway");
  EXPECT_EQ(list->GetIodParam(), u"i");
  ASSERT_NE(list->GetIodParamObject(), nullptr);
  EXPECT_EQ(list->GetIodParamObject()->GetIodyn(), u"Y");
  EXPECT_EQ(data->GetListSetAt(0)->GetSettingParam(), u"s");

  const CZorvTesra_XmlDetail* detail = data->GetDetail();
  ASSERT_EQ(detail->GetContentsidCount(), 2);
  EXPECT_EQ(std::u16string(detail->GetContentsidAt(1)), u"c2");
  EXPECT_EQ(detail->GetRemark(), u"r");
}

TEST_F(DocumentModelTest, TextsStayIntactWhereverTheDocumentKeepsThem) {
  // Many texts, one of them larger than any block the document takes at a time: every one reads
  // back as written once the whole document has been read.
  const std::u16string large(300 * 1024, u'L');
  std::u16string inner = u"<listset name=\"n\">";
  // The large text is inserted after the list made at i == 1000, so it becomes list 1001 and has
  // no param; below, n counts lists and i counts only the generated rows.
  for (int i = 0; i < 2000; ++i) {
    inner += u"<list param=\"p%3D" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\">row " +
             std::u16string(i % 40, u'x') + u"</list>";
    if (i == 1000) inner += u"<list>" + large + u"</list>";
  }
  inner += u"</listset>";
  const CZorvTesra_XmlData* data = Data(inner);
  ASSERT_NE(data, nullptr);
  const CZorvTesra_XmlListSet* set = data->GetListSetAt(0);
  ASSERT_EQ(set->GetListCount(), 2001);
  for (int i = 0, n = 0; n < 2001; ++n) {
    const CZorvTesra_XmlList* list = set->GetListAt(n);
    if (n == 1001) {
      EXPECT_EQ(list->GetText(), large);
      EXPECT_TRUE(list->GetParam().empty());
      continue;
    }
    ASSERT_EQ(list->GetText(), u"row " + std::u16string(i % 40, u'x')) << n;
    ASSERT_EQ(list->GetParam(), u"p=" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26))) << n;
    EXPECT_EQ(list->GetText().c_str()[list->GetText().size()], u'\0');
    ++i;
  }
}

TEST_F(DocumentModelTest, ListGettersAreBoundedAndNoticesFoundByName) {
  // Getters give null outside 0 to count-1. FindNoData matches the name case-sensitively, returns
  // the first of several equal names, and gives null for a null name.
  const CZorvTesra_XmlData* data = Data(
      u"<listset name=\"a\"><list>1</list></listset><listset name=\"b\"><list>2</list></listset>"
      u"<nodata name=\"time\">first</nodata><nodata name=\"time\">second</nodata>");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetListSetCount(), 2);
  EXPECT_EQ(data->GetListSetAt(2), nullptr);
  EXPECT_EQ(data->GetListSetAt(-1), nullptr);
  ASSERT_NE(data->FindNoData(u"time"), nullptr);
  EXPECT_EQ(data->FindNoData(u"time")->GetText(), u"first");
  EXPECT_EQ(data->FindNoData(u"Time"), nullptr);
  EXPECT_EQ(data->FindNoData(nullptr), nullptr);
}

TEST_F(DocumentModelTest, WhitespaceBetweenElementsIsKeptAsText) {
  // Blank text counts as a child node: an element holding only blanks is kept (and empty).
  const CZorvTesra_XmlData* data = Data(u"\n  <meta>  </meta>\n  <listset name=\"a\">\n</listset>\n");
  ASSERT_NE(data, nullptr);
  ASSERT_NE(data->GetMeta(), nullptr);
  EXPECT_EQ(data->GetListSetCount(), 1);
  // The listset holding only a newline is kept, but it has no lists.
  EXPECT_EQ(data->GetListSetAt(0)->GetListCount(), 0);
}

}  // namespace
