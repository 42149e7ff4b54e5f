// Writes the seed corpora of the fuzz targets from the fixture site, so the fuzzers start from
// answers the client really meets instead of committed copies of them.
//   zorv_fuzz_seeds <site folder> <output folder>
// Makes <output>/<target>/ for each target and writes one file per seed (named by content, so a
// second run adds nothing new).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "delivery/server.h"
#include "delivery/site.h"

namespace fs = std::filesystem;

namespace {

fs::path g_out;
size_t g_written = 0;

void Seed(const std::string& target, const std::string& bytes) {
  if (bytes.empty()) return;
  fs::path dir = g_out / target;
  fs::create_directories(dir);
  char name[32];
  std::snprintf(name, sizeof name, "seed-%016zx", std::hash<std::string>{}(bytes));
  fs::path file = dir / name;
  if (fs::exists(file)) return;
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ++g_written;
}

std::string PictureTarget(const std::string& bytes) {
  if (bytes.rfind("\x89PNG", 0) == 0) return "png";
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8)
    return "jpeg";
  if (bytes.rfind("GIF8", 0) == 0) return "gif";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <site folder> <output folder>\n", argv[0]);
    return 2;
  }
  delivery::Site site;
  std::string error;
  if (!site.Load(argv[1], &error)) {
    std::fprintf(stderr, "cannot load the site: %s\n", error.c_str());
    return 1;
  }
  g_out = argv[2];
  for (const delivery::Page& page : site.pages()) {
    const std::string response = delivery::BuildDeliveryResponse(&page, delivery::Fault{});
    const size_t headerEnd = response.find("\r\n\r\n");
    const std::string header = response.substr(0, headerEnd + 4);
    const std::string body = headerEnd == std::string::npos ? "" : response.substr(headerEnd + 4);
    // The response fuzzers read the first byte as the piece size: one byte at a time, and 61.
    Seed("http_header", std::string(1, '\0') + header);
    Seed("http_header", std::string(1, '=') + response);
    Seed("http_exchange", std::string(1, '\0') + response);
    Seed("http_exchange", std::string(1, '=') + response);
    Seed("multipart", body);
    // A local page file: its header block, an empty line, then the multipart body.
    Seed("local_page", "messagetype : " + page.messageType + "\r\n\r\n" + body);
    if (page.hasDocument) {
      Seed("xml", page.document);
      Seed("utf8", page.document.substr(0, 4096));
    }
    for (const std::string& query : page.queries) {
      Seed("url", std::string("http://127.0.0.1:2010") + delivery::kDeliveryPath + "?" + query +
                      "\x02zorv-agent:test\x01" "accept-language:en");
      Seed("url_decode", query);
    }
    for (const delivery::Attachment& a : page.attachments) {
      const std::string target = PictureTarget(a.bytes);
      if (!target.empty()) {
        Seed(target, a.bytes);
        Seed("picture_decode", a.bytes);
      }
    }
  }
  std::printf("%zu seeds written to %s\n", g_written, argv[2]);
  return 0;
}
