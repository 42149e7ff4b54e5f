/*
 * Drives CZorvTesra_DataManager against a temporary device root filled from the built image, with
 * no communication library, and checks what its owner window receives for pages answered from the
 * Local PDU files. Each test builds a TestDevice first, then an OwnerWindow and a data manager
 * bound to its handle. RequestToServer only queues messages to the owner, so Pump must run before
 * Describe(owner.events) is compared. The tests cover good pages, missing or damaged files, header
 * parsing in GetHeaderValue, how the aid is cut from a query, a network aid without the library,
 * and the model name read from the registry.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "CCMRegKey.h"
#include "CZorvTesra_DataManager.h"
#include "PageRecords.h"
#include "device_image.h"
#include "owner_window.h"
#include "pal/trace.h"

namespace {

// One request and what it must give: the query passed to RequestToServer, the eight-character aid
// expected in the DATAREADY event, and the page type index GetMsgTypeIndex must report afterwards.
struct LocalCase {
  const char16_t* query;
  const char16_t* aid;
  int typeIndex;
};

TEST(DataManagerLocal, LocalPagesAreAnsweredFromFilesWithoutTheBusyMessages) {
  TestDevice device;  // no communication library at all: local pages do not need it
  OwnerWindow owner;
  CZorvTesra_DataManager dm(owner.hwnd());
  EXPECT_FALSE(dm.IsLibraryBound());
  const LocalCase cases[] = {
      {u"aid=A_IN_001", u"A_IN_001", PAGE_STATIC_INFO},
      {u"aid=A_AB_001", u"A_AB_001", PAGE_LINK_LIST},
      {u"aid=A_AB_006", u"A_AB_006", PAGE_LINK_LIST},
      {u"aid=A_AB_013", u"A_AB_013", PAGE_DISCIPLINE_LIST},
      {u"aid=A_ME_010", u"A_ME_010", PAGE_DISCIPLINE_LIST},
      {u"aid=A_SC_007&cateid=02", u"A_SC_007", PAGE_DISCIPLINE_LIST},  // the aid alone decides
  };
  for (const LocalCase& c : cases) {
    // Every aid here is eight ASCII characters, so copying the eight code units into a std::string
    // names the case readably.
    SCOPED_TRACE(std::string(c.aid, c.aid + 8));
    // Cleared for each case so that Describe sees only this request's events.
    owner.events.clear();
    EXPECT_TRUE(dm.RequestToServer(c.query));
    owner.Pump();
    // The whole description is one data-ready event: any NETBEGIN, NETEND or message would appear
    // in the string and fail the comparison.
    EXPECT_EQ(Describe(owner.events), "DATAREADY(" + std::string(c.aid, c.aid + 8) + ")");
    // busy counts NETBEGIN minus NETEND, so 0 also shows that no earlier case left the owner
    // marked busy.
    EXPECT_EQ(owner.busy, 0);
    EXPECT_EQ(dm.GetMsgTypeIndex(), c.typeIndex);
    EXPECT_EQ(std::u16string(dm.GetCurrentQuery()), c.query);
  }
  // The records are really filled: the last page stored is a sports grid.
  EXPECT_GT(DisciplineListData.disciplines.items.GetCount(), 0);
  // History: six pages, the first only became the current page.
  EXPECT_EQ(dm.GetHistoryCount(), 5);
}

// The file is removed after TestDevice copied it, so reading the page fails: RequestToServer
// returns FALSE, the owner gets one SHOWMESSAGE with code 28 and no text, and GetLocalPdu writes
// its failure to the trace.
TEST(DataManagerLocal, AMissingLocalFileIsADataError) {
  TestDevice device;
  std::filesystem::remove(device.host("Application Data/Zorv/Local PDU/A_AB_006.pdu"));
  OwnerWindow owner;
  CZorvTesra_DataManager dm(owner.hwnd());
  // The capture starts before the request so that the GetLocalPdu trace line is caught.
  PalTraceCapture trace;
  EXPECT_FALSE(dm.RequestToServer(u"aid=A_AB_006"));
  owner.Pump();
  EXPECT_EQ(Describe(owner.events), "SHOWMESSAGE(28)");
  EXPECT_TRUE(trace.contains(u"GetLocalPdu():cannot open file"));
}

// Whatever stands in the opening page's file, the opening page is stored (the program's own copy
// of it where the file gives none) and no message comes.
TEST(DataManagerLocal, AnUnusableOpeningPageFileStillGivesTheOpeningPage) {
  // Reads the good opening-page file once, from a throwaway device, and keeps only what follows
  // the first empty line (CRLF CRLF), that is the body without its header; the damaged cases below
  // reuse it under headers of their own.
  const std::string body = [] {
    TestDevice d;
    std::ifstream in(d.host("Application Data/Zorv/Local PDU/A_IN_001.pdu"), std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    return all.substr(all.find("\r\n\r\n") + 4);
  }();
  std::string noise(3000, '\0');
  // A fixed, repeatable byte pattern, so every run damages the file with the same bytes.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  const struct {
    const char* name;
    std::function<void(const TestDevice&, const std::string&)> damage;
  } cases[] = {
      {"missing", [](const TestDevice& d, const std::string& f) { std::filesystem::remove(d.host(f)); }},
      {"empty", [](const TestDevice& d, const std::string& f) { d.put(f, ""); }},
      {"cut in its header", [](const TestDevice& d, const std::string& f) { d.put(f, "messagetype : STAT"); }},
      {"random bytes", [&](const TestDevice& d, const std::string& f) { d.put(f, noise); }},
      {"a folder", [](const TestDevice& d, const std::string& f) {
         // The file is replaced by a directory of the same name, so the path exists but cannot be
         // read as a page.
         std::filesystem::remove(d.host(f));
         std::filesystem::create_directories(d.host(f));
       }},
      {"cut body", [&](const TestDevice& d, const std::string& f) {
         d.put(f, "messagetype : STATIC_INFO\r\n\r\n" + body.substr(0, body.size() / 2));
       }},
      {"good header over garbage",
       [&](const TestDevice& d, const std::string& f) { d.put(f, "messagetype : STATIC_INFO\r\n\r\n" + noise); }},
      {"wrong type", [&](const TestDevice& d, const std::string& f) { d.put(f, "messagetype : NEWS_LIST\r\n\r\n" + body); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh device for each case, so each damage starts from the good copied files.
    TestDevice device;
    c.damage(device, "Application Data/Zorv/Local PDU/A_IN_001.pdu");
    OwnerWindow owner;
    CZorvTesra_DataManager dm(owner.hwnd());
    // The return value is not checked; only what the owner receives and the state left behind must
    // match a good file.
    dm.RequestToServer(u"aid=A_IN_001");
    owner.Pump();
    EXPECT_EQ(Describe(owner.events), "DATAREADY(A_IN_001)");
    EXPECT_EQ(dm.GetMsgTypeIndex(), PAGE_STATIC_INFO);
    EXPECT_EQ(std::u16string(dm.GetCurrentQuery()), u"aid=A_IN_001");
    // The next page finds the opening page in the history, as after a good file.
    owner.events.clear();
    EXPECT_TRUE(dm.RequestToServer(u"aid=A_AB_001"));
    owner.Pump();
    EXPECT_EQ(Describe(owner.events), "DATAREADY(A_AB_001)");
    // One entry: storing A_AB_001 pushed the opening page as its predecessor, so the opening page
    // was stored even from a damaged file.
    EXPECT_EQ(dm.GetHistoryCount(), 1);
  }
}

// Each case puts a different header over the same good discipline-list body into A_AB_006's file.
// The page type comes from the messagetype value; a value that is no known type still lets the
// request be handed on, but the owner then gets SHOWMESSAGE(37) instead of the data.
TEST(DataManagerLocal, LocalFileHeaders) {
  struct Case {
    const char* file;
    bool handedOn;
    const char* outcome;
  };
  // The body of A_AB_013's file, read once from a throwaway device, without its header.
  const std::string body = [] {
    TestDevice d;
    std::string pdu = d.host("Application Data/Zorv/Local PDU/A_AB_013.pdu");
    std::ifstream in(pdu, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    return all.substr(all.find("\r\n\r\n") + 4);
  }();
  const Case cases[] = {
      // A 15-character value fills the type exactly.
      {"messagetype : DISCIPLINE_LIST\r\n", true, "DATAREADY(A_AB_006)"},
      // One character more is no type at all rather than a cut one.
      {"messagetype : DISCIPLINE_LISTX\r\n", true, "SHOWMESSAGE(37)"},
      {"content-type : text\r\n", true, "SHOWMESSAGE(37)"},
      {"messagetype", true, "SHOWMESSAGE(37)"},
      {"messagetype : DISCIPLINE_LIST", true, "DATAREADY(A_AB_006)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TestDevice device;
    // The header is always followed by an empty line here, so the body is found; even a header
    // line without its own CRLF still gives the type.
    device.put("Application Data/Zorv/Local PDU/A_AB_006.pdu", std::string(c.file) + "\r\n\r\n" + body);
    OwnerWindow owner;
    CZorvTesra_DataManager dm(owner.hwnd());
    // handedOn is true in every case: a readable file with an unusable type still counts as handed
    // on, and only the outcome tells the cases apart.
    EXPECT_EQ(dm.RequestToServer(u"aid=A_AB_006"), c.handedOn ? TRUE : FALSE);
    owner.Pump();
    EXPECT_EQ(Describe(owner.events), c.outcome);
  }
  // No empty line: not a page, which the user is told as for any page that cannot be read.
  TestDevice device;
  // With no CRLF CRLF the header never ends, so the file is refused like a missing one: FALSE and
  // SHOWMESSAGE(28).
  device.put("Application Data/Zorv/Local PDU/A_AB_006.pdu",
             "messagetype : LINK_LIST\r\n------=_ZT_local_page\r\nContent-Type: text/xml\r\n");
  OwnerWindow owner;
  CZorvTesra_DataManager dm(owner.hwnd());
  EXPECT_FALSE(dm.RequestToServer(u"aid=A_AB_006"));
  owner.Pump();
  EXPECT_EQ(Describe(owner.events), "SHOWMESSAGE(28)");
}

TEST(DataManagerLocal, HeaderValues) {
  struct Case {
    const char* header;
    const char* value;
  };
  // A value ends at CRLF or at the end of the text and may stand after other lines. A 15-character
  // value fills the kMsgTypeBytes buffer; one character more, a name without a value, or no such
  // field gives an empty string.
  const Case cases[] = {
      {"messagetype : LINK_LIST\r\nx : y", "LINK_LIST"},
      {"a : b\r\nmessagetype : STATIC_INFO\r\n", "STATIC_INFO"},
      {"messagetype : DISCIPLINE_LIST\r\n", "DISCIPLINE_LIST"},
      {"messagetype : DISCIPLINE_LISTX\r\n", ""},
      {"messagetype", ""},
      {"messagetype :", ""},
      {"messagetype : UPDATE", "UPDATE"},
      {"nothing here", ""},
  };
  for (const Case& c : cases) {
    char out[CZorvTesra_DataManager::kMsgTypeBytes];
    // Prefilled with 'x' so that a buffer left untouched or without a terminator fails
    // EXPECT_STREQ instead of passing on stack leftovers.
    std::memset(out, 'x', sizeof(out));
    CZorvTesra_DataManager::GetHeaderValue(c.header, "messagetype", out);
    EXPECT_STREQ(out, c.value) << c.header;
  }
}

// The aid is at most eight characters after "aid=": "aid=A_ME_0015" gives "A_ME_001", "aid=A_ME"
// gives "A_ME", and a query without a value gives an empty aid.
TEST(DataManagerLocal, TheAidIsTakenFromTheQueryAsFarAsItGoes) {
  TestDevice device;
  OwnerWindow owner;
  CZorvTesra_DataManager dm(owner.hwnd());
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"", u""},
      {u"aid", u""},
      {u"aid=", u""},
      {u"aid=A_ME", u"A_ME"},
      {u"aid=A_ME_0015", u"A_ME_001"},
      {u"aid=A_ME_001&cateid=03", u"A_ME_001"},
  };
  for (const auto& [query, aid] : cases) {
    // Return values are ignored: the aid is taken from the query even when the request fails, and
    // the queued messages are left for OwnerWindow's destructor to pump.
    dm.RequestToServer(query);
    EXPECT_EQ(std::u16string(dm.GetCurrentAid()), aid);
  }
}

// A_ME_001 has no local file, so without the library the request fails at once with
// SHOWMESSAGE(2), and busy stays 0, so no NETBEGIN is left unmatched.
TEST(DataManagerLocal, WithoutTheLibraryANetworkRequestReportsAConnectionFailure) {
  TestDevice device;
  OwnerWindow owner;
  CZorvTesra_DataManager dm(owner.hwnd());
  EXPECT_FALSE(dm.RequestToServer(u"aid=A_ME_001"));
  owner.Pump();
  EXPECT_EQ(Describe(owner.events), "SHOWMESSAGE(2)");
  EXPECT_EQ(owner.busy, 0);
  // And the next local page still works.
  owner.events.clear();
  EXPECT_TRUE(dm.RequestToServer(u"aid=A_IN_001"));
  owner.Pump();
  EXPECT_EQ(Describe(owner.events), "DATAREADY(A_IN_001)");
}

// GetModelName reads OrigName under HKEY_LOCAL_MACHINE\Ident into a 32-unit buffer: 31 units plus
// the NUL fit, 32 units give an empty name, and a missing key gives FALSE with an empty name. The
// data manager's GetModelNameText must show the same text.
TEST(DataManagerLocal, ModelName) {
  struct Case {
    bool keyExists;
    std::u16string stored;
    std::u16string expected;
  };
  const Case cases[] = {
      {true, u"ZT-H480", u"ZT-H480"},
      {true, std::u16string(31, u'M'), std::u16string(31, u'M')},
      {true, std::u16string(32, u'M'), u""},  // does not fit the field: no name rather than garbage
      {false, u"", u""},
  };
  for (const Case& c : cases) {
    // No library and no registry seed, so the Ident key exists only when the case creates it.
    TestDevice device(false, false);
    if (c.keyExists) {
      CCMRegKey key(HKEY_LOCAL_MACHINE);
      ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, u"Ident"));
      // The size is in bytes, two per UTF-16 unit, and no NUL is stored.
      ASSERT_TRUE(key.SetString(u"OrigName", c.stored.c_str(), c.stored.size() * 2));
    }
    // The name is compared even when GetModelName fails, so it must be emptied on failure.
    WCHAR name[32];
    EXPECT_EQ(CZorvTesra_DataManager::GetModelName(name), c.keyExists ? TRUE : FALSE);
    EXPECT_EQ(std::u16string(name), c.expected);
    OwnerWindow owner;
    CZorvTesra_DataManager dm(owner.hwnd());
    EXPECT_EQ(std::u16string(dm.GetModelNameText()), c.expected);
  }
}

}  // namespace
