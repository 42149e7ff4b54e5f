// The multipart parser with the document model: a whole answer body (followed by the one NUL the
// data manager adds) is split into its page document and attachment files, and every page record
// is filled from the document. Attachments land only as plain files directly in the picture
// folder, under names the file-name rule allows; nothing appears anywhere else below the device
// root.
#include <cstring>
#include <memory>
#include <string>

#include "CZorvTesra_ProtocolParser.h"
#include "ServerFileName.h"
#include "fuzz_device.h"
#include "fuzz_util.h"
#include "page_records.h"
#include "pal/com.h"
#include "pal/wstr.h"
#include "pal/xmldom.h"

namespace {
fuzzutil::DeviceRoot* g_device = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  PalXmlRegisterClasses();
  g_device = new fuzzutil::DeviceRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly the body and its NUL, so a read beyond them is caught.
  std::unique_ptr<char[]> body(new char[size + 1]);
  if (size) std::memcpy(body.get(), data, size);
  body[size] = '\0';

  const std::u16string folder = std::u16string(fuzzutil::kImageFolder) + u"\\";
  {
    CZorvTesra_ProtocolParser parser;
    parser.SetImageFolder(fuzzutil::kImageFolder);
    parser.ParseMultipart(body.get(), static_cast<unsigned>(size));
    for (int i = 0; i < parser.GetAttachmentCount(); ++i) {
      const AttachmentInfo* a = parser.GetAttachmentAt(i);
      fuzzutil::Check(a != nullptr, "listed attachment missing");
      fuzzutil::Check(IsSafeServerFileName(a->contentId), "attachment saved under a refused name");
      fuzzutil::Check(a->path == folder + a->contentId, "attachment path outside the picture folder");
    }
    fuzzutil::Check(parser.GetAttachmentAt(parser.GetAttachmentCount()) == nullptr, "attachment past the end");
    if (parser.GetResponse()) fuzzutil::StoreInEveryRecord(parser);
  }
  const auto strays = g_device->Strays();
  if (!strays.empty()) {
    std::fprintf(stderr, "written outside the picture folder: %s\n", strays.front().c_str());
    fuzzutil::Fail("a file outside the picture folder");
  }
  g_device->ClearImages();
  return 0;
}
