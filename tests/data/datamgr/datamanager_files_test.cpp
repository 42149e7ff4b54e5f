// Attachment files of the page on display, and of answers that end with a message. Pages come
// from local page files written by the test, so the outcome does not depend on the network.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "CZorvTesra_DataManager.h"
#include "delivery/server.h"
#include "device_image.h"
#include "owner_window.h"

// Allocations from this size up fail while a test asks for it (the answers' own road only: the
// test arms it around one request).
namespace {
thread_local size_t t_failAllocationsFrom = SIZE_MAX;
}  // namespace

// GCC takes the replacement's own free for a mismatch with new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Every form of new and delete is replaced, so that each pair meets the same allocator.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return size >= t_failAllocationsFrom ? nullptr : std::malloc(size ? size : 1);
}
void* operator new(size_t size) {
  if (void* p = operator new(size, std::nothrow)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

const char kLinks[] =
    "<response><resultcode>%s</resultcode><resultmsg>Try later.</resultmsg><data>"
    "<meta uparam=\"aid=A_IN_001\"><historytitle>Links</historytitle></meta>"
    "<linkset name=\"l\"><link param=\"aid=A_ME_001\">Medals</link></linkset></data></response>";
const char kMedalsWithoutEntries[] =
    "<response><resultcode>2000</resultcode><data>"
    "<meta uparam=\"aid=A_IN_001\"><historytitle>Medals</historytitle></meta>"
    "<ddset name=\"medals\"><none>x</none></ddset></data></response>";

std::string Format(const char* fmt, const char* code) {
  char buf[1024];
  std::snprintf(buf, sizeof(buf), fmt, code);
  return buf;
}

// A local page file: the header block, the empty line and the multipart body the delivery
// server would send for the same page.
std::string LocalPage(const std::string& type, const std::string& document,
                      const std::vector<std::string>& pictures, const std::string& bytes = "picture ") {
  delivery::Page page;
  page.hasMessageType = true;
  page.messageType = type;
  page.document = document;
  for (const std::string& id : pictures)
    page.attachments.push_back({id, id, "image/png", bytes + id});
  std::string response = delivery::BuildDeliveryResponse(&page, delivery::Fault{});
  return "messagetype : " + type + "\r\n\r\n" + response.substr(response.find("\r\n\r\n") + 4);
}

class DataManagerFiles : public ::testing::Test {
 protected:
  void Put(const char* aid, const std::string& bytes) {
    device.put(std::string("Application Data/Zorv/Local PDU/") + aid + ".pdu", bytes);
  }
  bool Picture(const std::string& name) {
    return device.exists("Application Data/Zorv/Image/" + name);
  }
  std::string Request(const char16_t* query) {
    owner.events.clear();
    dm.RequestToServer(query);
    owner.Pump();
    return Describe(owner.events);
  }
  TestDevice device;
  OwnerWindow owner;
  CZorvTesra_DataManager dm{owner.hwnd()};
};

TEST_F(DataManagerFiles, FilesLiveWhileTheirPageIsOnDisplay) {
  Put("A_AB_001", LocalPage("LINK_LIST", Format(kLinks, "2000"), {"p1.png"}));
  Put("A_AB_006", LocalPage("LINK_LIST", Format(kLinks, "4000"), {"p1.png", "p2.png"}, "other "));
  Put("A_AB_013", LocalPage("MEDALS_INFO", kMedalsWithoutEntries, {"p3.png"}));
  Put("A_ME_010", LocalPage("LINK_LIST", Format(kLinks, "2000"), {}));

  EXPECT_EQ(Request(u"aid=A_AB_001"), "DATAREADY(A_AB_001)");
  EXPECT_TRUE(Picture("p1.png"));
  ASSERT_EQ(dm.GetTemporaryFiles().size(), 1u);

  // A reload brings the same file again: it is the page's file, not the old page's.
  EXPECT_EQ(Request(u"aid=A_AB_001"), "DATAREADY(A_AB_001)");
  EXPECT_TRUE(Picture("p1.png"));
  EXPECT_EQ(dm.GetTemporaryFiles().size(), 1u);

  // An answer that ends with a message leaves none of its files, and the page on display keeps
  // the one it shares a name with, as it was.
  EXPECT_EQ(Request(u"aid=A_AB_006"), "SHOWMESSAGE(29,\"Try later.\")");
  EXPECT_EQ(device.read("Application Data/Zorv/Image/p1.png"), "picture p1.png");
  EXPECT_FALSE(Picture("p2.png"));
  EXPECT_EQ(device.PictureFileCount(), 1);

  // A record that cannot be filled: the page on display keeps its files.
  EXPECT_EQ(Request(u"aid=A_AB_013"), "SHOWMESSAGE(37)");
  EXPECT_TRUE(Picture("p1.png"));
  EXPECT_FALSE(Picture("p3.png"));

  // The next page stored replaces the old page's files.
  EXPECT_EQ(Request(u"aid=A_ME_010"), "DATAREADY(A_ME_010)");
  EXPECT_FALSE(Picture("p1.png"));
  EXPECT_EQ(device.PictureFileCount(), 0);
}

TEST_F(DataManagerFiles, TheDataManagerTakesItsFilesAlong) {
  Put("A_AB_001", LocalPage("LINK_LIST", Format(kLinks, "2000"), {"p1.png", "p2.png"}));
  EXPECT_EQ(Request(u"aid=A_AB_001"), "DATAREADY(A_AB_001)");
  EXPECT_EQ(device.PictureFileCount(), 2);
  {
    CZorvTesra_DataManager second(owner.hwnd());
    Put("A_AB_006", LocalPage("LINK_LIST", Format(kLinks, "2000"), {"q.png"}));
    second.RequestToServer(u"aid=A_AB_006");
    owner.Pump();
    EXPECT_TRUE(Picture("q.png"));
  }
  EXPECT_FALSE(Picture("q.png"));
}

}  // namespace

namespace {

// The server's texts travel with their messages: two failures queued before the owner handles
// either still show their own texts, although each answer's document is long gone.
TEST_F(DataManagerFiles, MessageTextsOutliveTheirAnswers) {
  const char doc[] =
      "<response><resultcode>%s</resultcode><resultmsg>Text of %s</resultmsg><data><meta>"
      "<historytitle>x</historytitle></meta></data></response>";
  char a[512], b[512];
  std::snprintf(a, sizeof(a), doc, "4000", "4000");
  std::snprintf(b, sizeof(b), doc, "4003", "4003");
  Put("A_AB_001", LocalPage("LINK_LIST", a, {}));
  Put("A_AB_006", LocalPage("LINK_LIST", b, {}));
  owner.events.clear();
  dm.RequestToServer(u"aid=A_AB_001");
  dm.RequestToServer(u"aid=A_AB_006");
  owner.Pump();
  EXPECT_EQ(Describe(owner.events), "SHOWMESSAGE(29,\"Text of 4000\") SHOWMESSAGE(32,\"Text of 4003\")");
}

// Running out of memory anywhere on an answer's road is a data error; the program goes on.
TEST_F(DataManagerFiles, AnAnswerThatCannotBeHeldInMemoryIsADataError) {
  // A part whose header alone needs more memory than there is, after a picture part.
  const std::string b = "------=_ZT_oom";
  const std::string body = b + "\r\nContent-Type: image/png\r\nzorv-content-id: p2.png\r\n\r\nPIC\r\n" + b +
                           "\r\nContent-Type: image/png\r\nX-Filler: " + std::string(700000, 'x') +
                           "\r\n\r\nPIC\r\n" + b + "\r\nContent-Type: text/xml\r\n\r\n" +
                           Format(kLinks, "2000") + "\r\n" + b + "--";
  Put("A_AB_001", LocalPage("LINK_LIST", Format(kLinks, "2000"), {"p1.png"}));
  Put("A_AB_006", "messagetype : LINK_LIST\r\n\r\n" + body);
  EXPECT_EQ(Request(u"aid=A_AB_001"), "DATAREADY(A_AB_001)");
  t_failAllocationsFrom = 1u << 20;
  const std::string outcome = Request(u"aid=A_AB_006");
  t_failAllocationsFrom = SIZE_MAX;
  EXPECT_EQ(outcome, "SHOWMESSAGE(28)");
  EXPECT_TRUE(Picture("p1.png"));
  EXPECT_FALSE(Picture("p2.png"));
  EXPECT_EQ(device.PictureFileCount(), 1);
  EXPECT_EQ(Request(u"aid=A_AB_001"), "DATAREADY(A_AB_001)");
}

}  // namespace
