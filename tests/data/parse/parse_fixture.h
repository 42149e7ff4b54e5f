// Shared helpers of the parsing tests: a temporary device root with the picture folder, multipart
// bodies, and loading a document into a parser.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CZorvTesra_ProtocolParser.h"
#include "pal/com.h"
#include "pal/files.h"

namespace parse_test {

inline const char16_t kImageFolder[] = u"\\Application Data\\Zorv\\Image";

// A fresh device root per test, holding the picture folder.
class DeviceRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::string tmpl = (std::filesystem::temp_directory_path() / "zorv-parse-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    base_ = tmpl;
    root_ = base_ / "root";
    imageDir_ = root_ / "Application Data" / "Zorv" / "Image";
    std::filesystem::create_directories(imageDir_);
    PalSetDeviceRoot(root_.c_str());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
    CoUninitialize();
  }

  // Every regular file or link below the temporary folder (device root and beside it), relative.
  std::vector<std::string> FilesUnderBase() const {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(base_)) {
      if (!e.is_directory()) files.push_back(std::filesystem::relative(e.path(), base_).string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  std::filesystem::path base_;
  std::filesystem::path root_;
  std::filesystem::path imageDir_;
};

struct Part {
  std::string headers;  // header lines, each without its CR LF
  std::string body;
};

inline const std::string kBoundary = "------=_ZT_7f3a";

// boundary CRLF, header lines, empty line, body, CRLF ... closing delimiter.
inline std::string Multipart(const std::vector<Part>& parts, bool closing = true) {
  std::string out = "preamble\r\n";
  for (const Part& p : parts) {
    out += kBoundary + "\r\n";
    size_t start = 0;
    while (start < p.headers.size()) {
      size_t nl = p.headers.find('\n', start);
      if (nl == std::string::npos) nl = p.headers.size();
      out += p.headers.substr(start, nl - start) + "\r\n";
      start = nl + 1;
    }
    out += "\r\n" + p.body + "\r\n";
  }
  if (closing) out += kBoundary + "--\r\nepilogue";
  return out;
}

inline std::string XmlPart() { return "Content-Type: text/xml; charset=UTF-8"; }

// Parses `body` as the data manager hands it over: a copy followed by one NUL.
// Parses `body` and, as the data manager does once the page is stored, gives the saved
// attachments their names.
inline BOOL ParseBody(CZorvTesra_ProtocolParser& parser, const std::string& body) {
  std::vector<char> copy(body.begin(), body.end());
  copy.push_back('\0');
  parser.SetImageFolder(kImageFolder);
  const BOOL ok = parser.ParseMultipart(copy.data(), static_cast<unsigned>(body.size()));
  parser.CommitAttachments();
  return ok;
}

inline std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace parse_test
