// The local page reader and the answer road behind it: the input is written as the local page
// file of the opening page, which the data manager reads (header block, empty line, multipart
// body), takes the message type from, parses and stores. Each request ends in exactly one
// outcome, and attachment files appear only in the picture folder, only while listed as the page
// on display. (A file the reader refuses, or an answer that cannot be used, is answered with the
// program's own opening page.)
#include <cstring>
#include <fstream>
#include <string>

#include "CZorvTesra_DataManager.h"
#include "ZorvMessages.h"
#include "fuzz_device.h"
#include "fuzz_util.h"
#include "pal/com.h"
#include "pal/loop.h"
#include "pal/xmldom.h"

namespace {

fuzzutil::DeviceRoot* g_device = nullptr;
std::filesystem::path g_pageFile;

// Handles the messages the data manager posted; returns the outcomes among them.
int TakeOutcomes() {
  int outcomes = 0;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_ZT_DATAREADY) {
      ++outcomes;
      fuzzutil::Check(msg.wParam != 0, "data ready without an aid");
    } else if (msg.message == WM_ZT_SHOWMESSAGE) {
      ++outcomes;
      ZtFreeMessageText(msg.lParam);
    } else {
      DispatchMessage(&msg);
    }
  }
  return outcomes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  PalXmlRegisterClasses();
  g_device = new fuzzutil::DeviceRoot();
  const std::filesystem::path local = g_device->root / "Application Data" / "Zorv" / "Local PDU";
  std::filesystem::create_directories(local);
  g_pageFile = local / "A_IN_001.pdu";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(g_pageFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    // No owner window: the data manager's messages land in this thread's queue.
    CZorvTesra_DataManager dm(nullptr);
    for (int round = 0; round < 2; ++round) {
      // Whatever the file holds, the request ends in exactly one outcome: the page, or the
      // program's own opening page in its place.
      dm.RequestToServer(u"aid=A_IN_001");
      fuzzutil::Check(TakeOutcomes() == 1, "a local request without exactly one outcome");
      const std::u16string folder = std::u16string(fuzzutil::kImageFolder) + u"\\";
      for (const std::u16string& path : dm.GetTemporaryFiles())
        fuzzutil::Check(path.compare(0, folder.size(), folder) == 0 &&
                            path.find(u'\\', folder.size()) == std::u16string::npos,
                        "a listed file outside the picture folder");
    }
    char header[] = "messagetype : LINK_LIST\r\nother : x";
    char type[CZorvTesra_DataManager::kMsgTypeBytes];
    CZorvTesra_DataManager::GetHeaderValue(header, "messagetype", type);
    fuzzutil::Check(std::strcmp(type, "LINK_LIST") == 0, "header value misread");
    // The header reader on the input itself, as a text.
    std::string text(reinterpret_cast<const char*>(data), size);
    CZorvTesra_DataManager::GetHeaderValue(text.c_str(), "messagetype", type);
    fuzzutil::Check(std::memchr(type, '\0', sizeof type) != nullptr, "message type not terminated");
  }
  TakeOutcomes();
  const auto strays = g_device->Strays();
  for (const std::string& s : strays) {
    // The local page file itself and the folders on its path are not strays.
    if (s == g_pageFile.string() || g_pageFile.string().rfind(s, 0) == 0) continue;
    std::fprintf(stderr, "written outside the picture folder: %s\n", s.c_str());
    fuzzutil::Fail("a file outside the picture folder");
  }
  // The data manager removed its page's files when it went.
  fuzzutil::Check(std::filesystem::is_empty(g_device->imageDir), "attachment files left behind");
  return 0;
}
