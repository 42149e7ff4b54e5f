// Splitting a response body: boundaries, part headers, saved attachments and the page document.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>

#include "CZorvTesra_TextConverter.h"
#include "CZorvTesra_XmlElements.h"
#include "parse_fixture.h"

namespace {

using parse_test::DeviceRootTest;
using parse_test::Multipart;
using parse_test::ParseBody;
using parse_test::Part;
using parse_test::XmlPart;

// A complete page document with an XML declaration, a result code and a meta title; the tables use
// it wherever a part must yield a response.
const std::string kDoc =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><response><resultcode>2000</resultcode>"
    "<data><meta><title>T</title></meta></data></response>";

// Builds a minimal response that holds only a title, for tests that read the title back through
// Title(). The title is pasted in without escaping, so raw test bytes, invalid UTF-8 and NUL
// included, reach the parser unchanged.
std::string DocWithTitle(const std::string& title) {
  return "<response><data><meta><title>" + title + "</title></meta></data></response>";
}

// Adds helpers that inspect the picture folder imageDir_ of the DeviceRootTest fixture, where
// saved attachments land.
class MultipartTest : public DeviceRootTest {
 protected:
  // Reads the file in binary so CR, LF and NUL come back byte for byte. A missing file also gives
  // an empty string, because nothing is inserted from an unopened buffer. Tests that expect an
  // empty file therefore check ImageExists as well.
  std::string ReadImage(const std::string& name) const {
    std::ifstream in(imageDir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool ImageExists(const std::string& name) const { return std::filesystem::exists(imageDir_ / name); }
  std::u16string Title(const CZorvTesra_ProtocolParser& p) const {
    const CZorvTesra_XmlResponse* r = p.GetResponse();
    return r && r->GetData() && r->GetData()->GetMeta() ? r->GetData()->GetMeta()->GetTitle().str() : u"<none>";
  }
};

// Each case gives the ParseBody result and whether a response exists. A body without any boundary
// succeeds with no document, while a boundary not followed by CR LF, a part without its empty
// line, or a document that does not parse or has no children all fail. No case saves an
// attachment.
TEST_F(MultipartTest, Outcomes) {
  // The fixture's boundary string; cases that build bodies by hand put it at the start of each
  // delimiter line, and its "--" suffix marks the closing delimiter.
  const std::string b = parse_test::kBoundary;
  const struct {
    const char* name;
    std::string body;
    BOOL result;
    bool document;
  } cases[] = {
      {"empty body", "", FALSE, false},
      {"no boundary", "just text", TRUE, false},
      {"boundary without CR LF", "xx------=abc", FALSE, false},
      {"one occurrence only", b + "\r\nContent-Type: text/xml\r\n\r\n" + kDoc + "\r\n", TRUE, false},
      {"document", Multipart({{XmlPart(), kDoc}}), TRUE, true},
      {"document without closing delimiter",
       Multipart({{XmlPart(), kDoc}, {"Content-Type: image/png", "x"}}, false), TRUE, true},
      {"part without empty line", b + "\r\nContent-Type: text/xml\r\n" + kDoc + "\r\n" + b + "--", FALSE,
       false},
      {"document that does not parse", Multipart({{XmlPart(), "<response><data>"}}), FALSE, false},
      {"document element without children", Multipart({{XmlPart(), "<response/>"}}), FALSE, false},
      {"other content type", Multipart({{"Content-Type: application/xml", kDoc}}), TRUE, false},
      {"no content type", Multipart({{"zorv-content-id: a.png", "x"}}), TRUE, false},
  };
  // A fresh parser per case, so no response or attachment list carries over from the case before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CZorvTesra_ProtocolParser parser;
    EXPECT_EQ(ParseBody(parser, c.body), c.result);
    EXPECT_EQ(parser.GetResponse() != nullptr, c.document);
    EXPECT_EQ(parser.GetAttachmentCount(), 0);
  }
  // No case leaves any file under the base, including the failing ones.
  EXPECT_EQ(FilesUnderBase(), std::vector<std::string>{});
}

// Seven parts, of which the document and three others are not saved. Header names match in any
// case and with spaces around the colon. The identifier is trimmed, loses inner spaces and is
// lowercased, so " My Pic.JPG " becomes mypic.jpg.
TEST_F(MultipartTest, AttachmentsAreSavedInBodyOrderWithTheirKinds) {
  // Picture bytes with CR, LF, NUL, a lone CR LF and the start of the boundary inside.
  std::string picture("\x89PNG\r\n\x1a\n\0\0\r\r\n\n-", 16);
  // Appends the first ten characters of the boundary and a CR LF inside the picture. A partial
  // boundary must not end the part.
  picture += parse_test::kBoundary.substr(0, 10) + "\r\n";
  picture.push_back('\0');
  const std::string body = Multipart({
      {"Content-Type: image/png\nzorv-content-id: pic1.png\nContent-Disposition: attachment; "
       "filename=pic1.png",
       picture},
      {XmlPart(), kDoc},
      {"content-type:text/plain; charset=UTF-8\nzorv-content-id: story.txt", "Story \xc3\xa9"},
      {"  CONTENT-TYPE : IMAGE/JPEG\n ZORV-Content-ID :  My Pic.JPG ", ""},
      {"Content-Type: image/gif; text/plain\nzorv-content-id: both", "g"},
      {"Content-Type: image/png", "no identifier"},
      {"Content-Type: text/html\nzorv-content-id: page.html", "<p/>"},
  });
  CZorvTesra_ProtocolParser parser;
  ASSERT_TRUE(ParseBody(parser, body));
  EXPECT_NE(parser.GetResponse(), nullptr);
  const struct {
    int kind;
    std::u16string id;
  } expected[] = {{2, u"pic1.png"}, {1, u"story.txt"}, {2, u"mypic.jpg"}, {2, u"both"}};
  ASSERT_EQ(parser.GetAttachmentCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const AttachmentInfo* info = parser.GetAttachmentAt(i);
    EXPECT_EQ(info->kind, expected[i].kind);
    EXPECT_EQ(info->contentId, expected[i].id);
    // Each path is the backslash-separated picture folder followed by the stored identifier.
    EXPECT_EQ(info->path, u"\\Application Data\\Zorv\\Image\\" + expected[i].id);
  }
  // Indexes past the end and below zero both give null rather than failing.
  EXPECT_EQ(parser.GetAttachmentAt(4), nullptr);
  EXPECT_EQ(parser.GetAttachmentAt(-1), nullptr);
  // Bytes between the empty line and the CR LF before the next boundary, unchanged.
  EXPECT_EQ(ReadImage("pic1.png"), picture);
  EXPECT_EQ(ReadImage("story.txt"), "Story \xc3\xa9");
  // The empty JPEG part still creates an empty file; existence is checked first because ReadImage
  // returns "" for a missing file too.
  EXPECT_TRUE(ImageExists("mypic.jpg"));
  EXPECT_EQ(ReadImage("mypic.jpg"), "");
  EXPECT_FALSE(ImageExists("page.html"));
  // Exactly four files: the document, the part without identifier and the text/html part write
  // nothing.
  EXPECT_EQ(FilesUnderBase().size(), 4u);
}

// In the first part the second Content-Type line makes it a document, and header reading stops
// there. Its identifier line is never used, so x.png is neither listed nor written. The second
// document then replaces the first.
TEST_F(MultipartTest, TheDocumentPartEndsHeaderReadingAndTheLaterDocumentWins) {
  const std::string body = Multipart({
      {"Content-Type: image/png\nContent-Type: text/xml\nzorv-content-id: x.png", DocWithTitle("first")},
      {XmlPart(), DocWithTitle("Z\xc3\xbcrich \xe2\x82\xac")},
  });
  CZorvTesra_ProtocolParser parser;
  ASSERT_TRUE(ParseBody(parser, body));
  // The UTF-8 title bytes come back as UTF-16, here ü and the euro sign.
  EXPECT_EQ(Title(parser), u"Z\u00fcrich \u20ac");
  EXPECT_EQ(parser.GetAttachmentCount(), 0);
  EXPECT_FALSE(ImageExists("x.png"));
}

// The three bytes before the document are a UTF-8 byte order mark; the document must still load
// and give its title.
TEST_F(MultipartTest, ADocumentWithAByteOrderMarkLoads) {
  CZorvTesra_ProtocolParser parser;
  ASSERT_TRUE(ParseBody(parser, Multipart({{XmlPart(), "\xef\xbb\xbf" + DocWithTitle("bom")}})));
  EXPECT_EQ(Title(parser), u"bom");
}

// The page document reaches the parser either as it stands (plain UTF-8) or through wide text;
// either way the document is the one its wide decoding gives.
TEST_F(MultipartTest, TheDocumentLoadsAsItsWideDecodingWhateverItsBytes) {
  // Valid and malformed UTF-8 in one list. The test compares the two loading paths with each other
  // and asserts no particular decoding.
  const std::string titles[] = {
      "plain",
      "Z\xc3\xbcrich \xe2\x82\xac \xed\x9f\xbf \xee\x80\x80",  // two and three bytes
      "over\xc0\xaf" "long",                                        // an overlong '/'
      "sur\xed\xa0\x80rogate",                                  // an encoded surrogate
      "four\xf0\x9f\x98\x80" "bytes",                             // beyond three bytes
      "cut\xe2\x82",                                            // a sequence cut short
      "lone\x80" "continuation",
      std::string("nul\0" "after", 9),
  };
  // For each title, the parse of the raw bytes must match loadXML of the converter's UTF-16 output
  // in both result and title.
  for (const std::string& title : titles) {
    SCOPED_TRACE(title);
    const std::string doc = DocWithTitle(title);
    CZorvTesra_ProtocolParser direct;
    const BOOL loaded = ParseBody(direct, Multipart({{XmlPart(), doc}}));
    // One UTF-16 unit per input byte plus one is enough room for any decoding. The zero fill
    // leaves the result terminated.
    std::u16string wide(doc.size() + 1, u'\0');
    // The last argument is the buffer's size in bytes, two per char16_t unit.
    CZorvTesra_TextConverter().Utf8ToUnicode(doc.data(), doc.size(), wide.data(),
                                             static_cast<unsigned>(wide.size() * 2));
    CZorvTesra_ProtocolParser viaWide;
    EXPECT_EQ(loaded, viaWide.loadXML(wide.c_str()));
    EXPECT_EQ(Title(direct), Title(viaWide));
  }
}

// A NUL and junk follow the document. Loading succeeds with title "a", so only the text before the
// NUL is parsed.
TEST_F(MultipartTest, TheDocumentIsDecodedUpToItsFirstNul) {
  std::string doc = DocWithTitle("a");
  doc += std::string("\0<junk", 6);
  CZorvTesra_ProtocolParser parser;
  ASSERT_TRUE(ParseBody(parser, Multipart({{XmlPart(), doc}})));
  EXPECT_EQ(Title(parser), u"a");
}

TEST_F(MultipartTest, APartWithoutEmptyLineStopsParsingAndKeepsEarlierFiles) {
  // The empty line of the third part must not be taken for the second part's.
  const std::string b = parse_test::kBoundary;
  // The second part lacks its empty line. If the search for it ran past the part, it would find
  // the third part's empty line and accept b.png.
  const std::string body = b + "\r\nContent-Type: image/png\r\nzorv-content-id: a.png\r\n\r\nA\r\n" + b +
                           "\r\nContent-Type: image/png\r\nzorv-content-id: b.png\r\nB\r\n" + b +
                           "\r\nContent-Type: image/png\r\nzorv-content-id: c.png\r\n\r\nC\r\n" + b +
                           "--\r\n";
  CZorvTesra_ProtocolParser parser;
  // The whole parse fails at the second part.
  EXPECT_FALSE(ParseBody(parser, body));
  // a.png was saved before the failure and stays both listed and on disk; b.png and c.png are
  // never written.
  EXPECT_EQ(parser.GetAttachmentCount(), 1);
  EXPECT_TRUE(ImageExists("a.png"));
  EXPECT_FALSE(ImageExists("b.png"));
  EXPECT_FALSE(ImageExists("c.png"));
}

// Fourteen identifiers carry separators, dot names, control characters, a drive prefix, an encoded
// slash, an empty name or excess length. Each is refused on its own, while the document still
// loads.
TEST_F(MultipartTest, HostileContentIdentifiersNeverWriteOutsideThePictureFolder) {
  // 300 characters, well over the 120-character limit checked below.
  const std::string longName(300, 'a');
  const std::string ids[] = {"../x",    "..\\x", "/etc/x", "a/b",   "a\\b",    "..",     ".",         "",
                             ".hidden", "a\tb",  "c:x",    "a%2fb", "nul\x01", longName, "ok-1_2.png"};
  std::vector<Part> parts;
  for (const std::string& id : ids)
    parts.push_back({"Content-Type: image/png\nzorv-content-id: " + id, "data"});
  parts.push_back({XmlPart(), kDoc});
  CZorvTesra_ProtocolParser parser;
  ASSERT_TRUE(ParseBody(parser, Multipart(parts)));
  EXPECT_NE(parser.GetResponse(), nullptr);
  ASSERT_EQ(parser.GetAttachmentCount(), 1);
  EXPECT_EQ(parser.GetAttachmentAt(0)->contentId, u"ok-1_2.png");
  // The only file under the base is the accepted one, inside the picture folder.
  EXPECT_EQ(FilesUnderBase(), std::vector<std::string>{"root/Application Data/Zorv/Image/ok-1_2.png"});

  // 120 characters is the longest name accepted.
  CZorvTesra_ProtocolParser edge;
  // 120 'b' characters are accepted and 121 'c' characters refused, so the limit sits exactly
  // between them.
  ASSERT_TRUE(ParseBody(
      edge, Multipart({{"Content-Type: image/png\nzorv-content-id: " + std::string(120, 'b'), "1"},
                       {"Content-Type: image/png\nzorv-content-id: " + std::string(121, 'c'), "2"}})));
  ASSERT_EQ(edge.GetAttachmentCount(), 1);
  EXPECT_EQ(edge.GetAttachmentAt(0)->contentId, std::u16string(120, u'b'));
}

// A link under the picture name points at a file outside the folder.
TEST_F(MultipartTest, AnExistingSymbolicLinkIsReplacedNotWrittenThrough) {
  const auto outside = base_ / "outside.txt";
  std::ofstream(outside) << "keep";
  std::filesystem::create_symlink(outside, imageDir_ / "pic.png");
  CZorvTesra_ProtocolParser parser;
  // The second part checks that parsing carries on after the replaced link.
  ASSERT_TRUE(ParseBody(parser, Multipart({{"Content-Type: image/png\nzorv-content-id: pic.png", "evil"},
                                           {"Content-Type: image/png\nzorv-content-id: next.png", "fine"}})));
  ASSERT_EQ(parser.GetAttachmentCount(), 2);
  // The link itself is gone and a regular file holds the new bytes. The outside file still reads
  // "keep".
  EXPECT_FALSE(std::filesystem::is_symlink(imageDir_ / "pic.png"));
  EXPECT_EQ(ReadImage("pic.png"), "evil");
  std::ifstream in(outside);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "keep");
}

// An attachment counts as saved only once its bytes are in place under its name: one whose name
// a folder holds leaves the list when the answer's files are put in place; one whose name a link
// to a folder holds replaces the link.
TEST_F(MultipartTest, AnAttachmentIsListedOnlyOnceItsBytesAreInPlace) {
  // A directory already occupies held.png, so that attachment cannot be put in place.
  std::filesystem::create_directories(imageDir_ / "held.png");
  std::filesystem::create_directories(base_ / "elsewhere");
  // linked.png is a link to an empty directory outside the picture folder.
  std::filesystem::create_symlink(base_ / "elsewhere", imageDir_ / "linked.png");
  CZorvTesra_ProtocolParser parser;
  ASSERT_TRUE(ParseBody(parser, Multipart({{"Content-Type: image/png\nzorv-content-id: held.png", "lost"},
                                           {"Content-Type: image/png\nzorv-content-id: linked.png", "kept"}})));
  // The list is checked after CommitAttachments, which is where held.png drops out and linked.png
  // replaces the link.
  parser.CommitAttachments();
  ASSERT_EQ(parser.GetAttachmentCount(), 1);
  EXPECT_EQ(parser.GetAttachmentAt(0)->contentId, u"linked.png");
  EXPECT_EQ(ReadImage("linked.png"), "kept");
  EXPECT_FALSE(std::filesystem::is_symlink(imageDir_ / "linked.png"));
  // The directory at held.png is left as it was, and nothing was written through the link into
  // elsewhere.
  EXPECT_TRUE(std::filesystem::is_directory(imageDir_ / "held.png"));
  EXPECT_TRUE(std::filesystem::is_empty(base_ / "elsewhere"));
  // Staged files carry a ".~" prefix; none may remain in the folder after the commit.
  for (const auto& e : std::filesystem::directory_iterator(imageDir_))
    EXPECT_NE(e.path().filename().string().rfind(".~", 0), 0u) << "no staged file is left: " << e.path();
}

// The 64-byte part cannot be fully written under a 16-byte file size limit. It is neither listed
// nor left on disk, while the 4-byte part and the document go through.
TEST_F(MultipartTest, AFileThatCannotBeWrittenCompletelyIsNotListedNorLeftBehind) {
  // The process may not grow a file beyond 16 bytes while the body is parsed.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
  // process.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, so restoring the old values below succeeds.
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  CZorvTesra_ProtocolParser parser;
  const BOOL ok = ParseBody(
      parser, Multipart({{"Content-Type: image/png\nzorv-content-id: big.png", std::string(64, 'x')},
                         {"Content-Type: image/png\nzorv-content-id: small.png", "tiny"},
                         {XmlPart(), kDoc}}));
  // Both the limit and the handler are restored before any assertion, so a failing ASSERT cannot
  // leave later tests under the limit.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(ok);
  EXPECT_NE(parser.GetResponse(), nullptr);
  ASSERT_EQ(parser.GetAttachmentCount(), 1);
  EXPECT_EQ(parser.GetAttachmentAt(0)->contentId, u"small.png");
  EXPECT_FALSE(ImageExists("big.png"));
}

// The boundary repeats its own prefix "------=ab", so a match that fails late must resume inside
// the bytes it already read.
TEST_F(MultipartTest, BoundariesAreFoundInOnePassWithTheSameParts) {
  // A boundary that restarts inside itself: the dash before it and the repeated prefix must not
  // hide the real occurrence.
  const std::string b = "------=ab------=abc";
  // The picture body holds a near copy ending in 'x', then CR LF, a dash and the real boundary.
  // The content runs up to the last two bytes before that boundary, so it ends at the '\r', as the
  // expected value shows.
  const std::string body = b + "\r\nContent-Type: image/png\r\nzorv-content-id: x.png\r\n\r\n" +
                           "------=ab------=ab------=abx\r\n-" + b + "\r\n" + XmlPart() + "\r\n\r\n" + kDoc +
                           "\r\n" + b + "--";
  CZorvTesra_ProtocolParser parser;
  ASSERT_TRUE(ParseBody(parser, body));
  EXPECT_NE(parser.GetResponse(), nullptr);
  ASSERT_EQ(parser.GetAttachmentCount(), 1);
  // As for every part, the byte before the boundary line and the one before it are not saved.
  EXPECT_EQ(ReadImage("x.png"), "------=ab------=ab------=abx\r");

  // A long boundary over a body of near matches: each '-' starts a match that fails at its end.
  const std::string longBoundary = "------=" + std::string(70000, 'q');
  std::string hostile = longBoundary + "\r\nContent-Type: text/plain\r\nzorv-content-id: n.txt\r\n\r\n";
  const std::string nearMiss = "------=" + std::string(69999, 'q') + "r";
  while (hostile.size() < (8u << 20)) hostile += nearMiss;
  hostile += "\r\n" + longBoundary + "--";
  const auto start = std::chrono::steady_clock::now();
  CZorvTesra_ProtocolParser large;
  ASSERT_TRUE(ParseBody(large, hostile));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The single attachment is n.txt; none of the near misses ended it.
  ASSERT_EQ(large.GetAttachmentCount(), 1);
}

TEST_F(MultipartTest, AnswersBeyondAnyPageAreRefused) {
  // Parts: a thousand are taken, one more refuses the answer.
  for (const int count : {1000, 1001}) {
    // Filler parts have no content type and save nothing. The document is the last part, so only
    // the part count decides the outcome.
    std::vector<Part> parts(static_cast<size_t>(count), Part{"X-Nothing: 1", "x"});
    parts.back() = {XmlPart(), kDoc};
    CZorvTesra_ProtocolParser parser;
    // The result is TRUE only at 1000 parts; the 1001st refuses the whole answer.
    EXPECT_EQ(ParseBody(parser, Multipart(parts)), count == 1000) << count;
  }
  // Items of one set, and items of the whole document.
  auto rows = [](size_t n) {
    std::string x = "<listset name=\"l\">";
    for (size_t i = 0; i < n; ++i) x += "<list>r</list>";
    return x + "</listset>";
  };
  const struct {
    const char* name;
    std::string data;
    bool loads;
  } cases[] = {
      {"a full set", rows(5000), true},
      {"one row more", rows(5001), false},
      {"many full sets", [&] {
         std::string x;
         // Eleven sets of 4600 rows, 50600 in all. Each set stays under the 5000 limit, yet the
         // whole document is refused, so a total limit also applies.
         for (int i = 0; i < 11; ++i) x += rows(4600);
         return x;
       }(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CZorvTesra_ProtocolParser parser;
    const std::string doc = "<response><resultcode>2000</resultcode><data>" + c.data + "</data></response>";
    EXPECT_EQ(ParseBody(parser, Multipart({{XmlPart(), doc}})), c.loads);
    // A refused document leaves no response behind.
    EXPECT_EQ(parser.GetResponse() != nullptr, c.loads);
  }
}

// An existing Photo.PNG receives the bytes of photo.png under its own spelling, and no lowercase
// copy is made.
TEST_F(MultipartTest, AnAttachmentTakesTheSpellingOfTheFileItReplaces) {
  std::ofstream(imageDir_ / "Photo.PNG") << "old";
  CZorvTesra_ProtocolParser parser;
  ASSERT_TRUE(ParseBody(parser, Multipart({{"Content-Type: image/png\nzorv-content-id: photo.png", "new"},
                                           {"Content-Type: image/png\nzorv-content-id: other.png", "o"},
                                           {XmlPart(), kDoc}})));
  EXPECT_EQ(ReadImage("Photo.PNG"), "new");
  EXPECT_FALSE(ImageExists("photo.png"));
  EXPECT_EQ(ReadImage("other.png"), "o");
  // Photo.PNG and other.png only.
  EXPECT_EQ(FilesUnderBase().size(), 2u);  // no temporary file is left
}

TEST_F(MultipartTest, AnAnswerThatIsNotStoredRemovesOnlyTheFilesItMade) {
  // Its own file goes with the parser. Once that file has been removed, whatever another program
  // puts under its name (in any case) is not the answer's and stays.
  const struct {
    std::string id;
    std::string planted;  // made by another program after the answer's file was removed; empty: none
  } cases[] = {{"kept.png", ""}, {"gone.png", "gone.png"}, {"case.png", "CASE.PNG"}};
  std::vector<Part> parts;
  for (const auto& c : cases) parts.push_back({"Content-Type: image/png\nzorv-content-id: " + c.id, "ours"});
  parts.push_back({XmlPart(), kDoc});
  const std::string body = Multipart(parts);
  // ParseMultipart is given a writable copy with a NUL after the body. The size passed leaves that
  // NUL out.
  std::vector<char> copy(body.begin(), body.end());
  copy.push_back('\0');
  {
    CZorvTesra_ProtocolParser parser;
    parser.SetImageFolder(parse_test::kImageFolder);
    ASSERT_TRUE(parser.ParseMultipart(copy.data(), static_cast<unsigned>(body.size())));
    ASSERT_EQ(parser.GetAttachmentCount(), 3);
    for (int i = 0; i < 3; ++i) {
      if (cases[i].planted.empty()) continue;
      // The parser's own file is deleted first, so the planted file is a new one made by another
      // writer.
      ASSERT_TRUE(DeleteFile(parser.GetAttachmentAt(i)->path.c_str()));
      std::ofstream(imageDir_ / cases[i].planted) << "theirs";
    }
  }
  // kept.png, the parser's own untouched file, went with the parser.
  EXPECT_FALSE(ImageExists("kept.png"));
  // Both planted files survive, including CASE.PNG, which matches gone's sibling case.png only
  // when case is ignored.
  EXPECT_EQ(ReadImage("gone.png"), "theirs");
  EXPECT_EQ(ReadImage("CASE.PNG"), "theirs");
}

// With the picture folder removed, the attachment is skipped. The parse still succeeds and the
// document loads.
TEST_F(MultipartTest, AMissingPictureFolderSkipsThePartOnly) {
  std::filesystem::remove_all(imageDir_);
  CZorvTesra_ProtocolParser parser;
  ASSERT_TRUE(ParseBody(
      parser, Multipart({{"Content-Type: image/png\nzorv-content-id: a.png", "x"}, {XmlPart(), kDoc}})));
  EXPECT_EQ(parser.GetAttachmentCount(), 0);
  EXPECT_NE(parser.GetResponse(), nullptr);
}

}  // namespace
