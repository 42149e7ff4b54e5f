// A broken or hostile delivery server, fault by fault: the real data manager and communication
// library against the test delivery server, on a virtual clock so time-outs cost no wall time.
// Each fault is asked for once and followed by a normal request. After each, the fault gave its
// message code (or its page), the next page is stored, nothing was written outside the picture
// folder, only the files of the page on display are in it, and no descriptor stayed open.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "CZorvTesra_DataManager.h"
#include "ZorvMessages.h"
#include "delivery/server.h"
#include "device_image.h"
#include "owner_window.h"
#include "pal/clock.h"
#include "pal/files.h"
#include "pal/format.h"
#include "test_env.h"

namespace {

namespace fs = std::filesystem;

class FaultTable : public ::testing::Test {
 protected:
  void SetUp() override {
    PalUseVirtualClock(1000);
    // Time jumps to the library's time-out only once the server has sent all it will send.
    PalSetVirtualIdleCheck([](void* s) { return static_cast<delivery::Server*>(s)->Quiet(); }, &server);
    std::string error;
    ASSERT_TRUE(server.LoadSite(SourcePath("tests/fixtures/site"), &error)) << error;
    ASSERT_TRUE(server.Start(0));
    address = FormatWStr(u"http://127.0.0.1:%d/info/DeliveryAction.do", int(server.port()));
    dm = std::make_unique<CZorvTesra_DataManager>(owner.hwnd(), address.c_str());
    ASSERT_TRUE(dm->IsLibraryBound());
  }
  void TearDown() override {
    dm.reset();
    PalSetVirtualIdleCheck(nullptr, nullptr);
    server.Stop();
    PalUseRealClock();
  }

  // The outcome of one request: "page <aid>" or "message <code>".
  std::string Request(const char16_t* query, const std::string& fault = "") {
    if (!fault.empty()) {
      EXPECT_TRUE(server.SetNextFault(fault)) << fault;
    }
    owner.events.clear();
    dm->RequestToServer(query);
    if (!owner.WaitForOutcome()) return "no outcome";
    EXPECT_EQ(owner.outcomes(), 1u) << Describe(owner.events);
    EXPECT_EQ(owner.busy, 0) << Describe(owner.events);
    const OwnerEvent& last = owner.events.back();
    if (last.message == WM_ZT_DATAREADY) {
      return "page " + std::string(last.text.begin(), last.text.end());
    }
    return "message " + std::to_string(last.code);
  }

  // Descriptors open once the server has closed its side of every connection so far (its
  // sockets live in this process too).
  size_t SettledDescriptors() {
    EXPECT_TRUE(server.WaitForFinishedConnections(server.requests().size(), 10000));
    return OpenDescriptorCount();
  }

  // Every file below the device root outside the picture folder.
  std::set<std::string> FilesOutsidePictures() const {
    std::set<std::string> out;
    const fs::path root = device.path();
    const fs::path pictures = root / "Application Data/Zorv/Image";
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
      if (it->path() == pictures) {
        it.disable_recursion_pending();
        continue;
      }
      if (!it->is_directory()) out.insert(fs::relative(it->path(), root).string());
    }
    return out;
  }

  // Files in the picture folder equal the data manager's list of the page on display.
  void ExpectOnlyShownPictures() const {
    const fs::path pictures = fs::path(device.path()) / "Application Data/Zorv/Image";
    std::set<std::string> onDisk;
    if (fs::exists(pictures)) {
      for (const auto& e : fs::directory_iterator(pictures)) {
        EXPECT_TRUE(e.is_regular_file() && !e.is_symlink()) << e.path();
        onDisk.insert(e.path().filename().string());
      }
    }
    std::set<std::string> listed;
    for (const std::u16string& path : dm->GetTemporaryFiles()) {
      const std::u16string name = path.substr(path.rfind(u'\\') + 1);
      listed.insert(std::string(name.begin(), name.end()));
    }
    EXPECT_EQ(onDisk, listed);
  }

  TestDevice device{true};
  delivery::Server server;
  OwnerWindow owner;
  std::u16string address;
  std::unique_ptr<CZorvTesra_DataManager> dm;
};

TEST_F(FaultTable, EveryFaultThenANormalPage) {
  // The faulted request asks for an article with three attachments, so parts saved before a
  // failure are seen too; the normal request asks for another article with attachments.
  const char16_t* const faulted = u"aid=A_NE_011&newsid=3";
  const char16_t* const normal = u"aid=A_NE_011&newsid=1";
  const std::string page = "page A_NE_011";
  struct Case {
    const char* fault;
    std::string outcome;
  } cases[] = {
      {"status:200", page},
      {"status:204", "message 1"},
      {"status:302", "message 13"},
      {"status:404", "message 18"},
      {"status:500", "message 24"},
      {"status:503", "message 27"},
      {"status:999", "message 1"},
      {"no-length", "message 28"},
      {"huge-header", "message 3"},
      {"many-fields", page},
      {"many-fields:19", page},
      {"many-fields:21", page},
      {"many-fields:60", page},
      {"delay:300", page},
      {"stall-header", "message 3"},
      {"close-mid-body", "message 4"},
      {"long-length", "message 4"},
      {"length:0", "message 28"},
      {"length:10", "message 28"},
      {"length:4294967296", "message 6"},
      {"garbage", "message 6"},
      {"no-messagetype", page},
      {"long-messagetype", page},
      {"close-early", "message 4"},
  };

  // The first exchange sets up what lives for the whole run (the library's dump files among
  // them); what is there after it is the baseline.
  ASSERT_EQ(Request(normal), page);
  const std::set<std::string> files = FilesOutsidePictures();
  const size_t descriptors = SettledDescriptors();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    EXPECT_EQ(Request(faulted, c.fault), c.outcome);
    ExpectOnlyShownPictures();
    EXPECT_EQ(FilesOutsidePictures(), files);
    EXPECT_EQ(Request(normal), page);
    ExpectOnlyShownPictures();
    EXPECT_EQ(dm->GetTemporaryFiles().size(), 3u);
    EXPECT_EQ(FilesOutsidePictures(), files);
    EXPECT_EQ(SettledDescriptors(), descriptors);
  }
}

// A query taken from a page document that holds a line break would add lines of the document's
// making to the request: it is not sent (message 1), and the next page comes as usual.
TEST_F(FaultTable, AQueryWithALineBreakIsNotSent) {
  const size_t before = server.requests().size();
  EXPECT_EQ(Request(u"aid=A_NE_011&newsid=1\r\nX-Injected: 1"), "message 1");
  EXPECT_EQ(Request(u"aid=A_NE_011&newsid=1\n"), "message 1");
  EXPECT_EQ(server.requests().size(), before);
  EXPECT_EQ(Request(u"aid=A_NE_011&newsid=1"), "page A_NE_011");
}

}  // namespace
