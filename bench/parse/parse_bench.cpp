// One realistic page through the response road (ParseMultipart with three pictures saved, the
// document model, SetEventListData, and the removal of record and files that the next page
// does) against the same work done plainly: a bare libxml2 parse of the same XML text and the
// same three pictures written to three files in the same folder (create, write, close) and
// removed again. The last line prints the ratio of the two, "parse-road ratio R", measured as
// BM_RoadOverPlain describes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libxml/parser.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "CZorvTesra_ProtocolParser.h"
#include "PageRecords.h"
#include "pal/com.h"
#include "pal/files.h"

namespace {

const std::string kBoundary = "------=_ZT_7f3a";

// An event list page: meta, a ddset of five choices, a 40-row listset, a medal table of 20 rows,
// page navigation and a notice.
std::string MakeXml() {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<response>\r\n<resultcode>2000</resultcode>"
      "<resultmsg>OK</resultmsg>\r\n<data>\r\n"
      "<meta uparam=\"aid%3DA_ME_001%26cateid%3D03\"><historytitle>Medal events</historytitle>"
      "<title>Medals</title><subtitle>Men's events by discipline</subtitle><noc>Norway</noc>"
      "<noc_rank>1</noc_rank><medal_gold_cnt>9</medal_gold_cnt><medal_silver_cnt>8</medal_silver_cnt>"
      "<medal_bronze_cnt>6</medal_bronze_cnt><my_nocid>NOR</my_nocid><my_noc>Norway</my_noc></meta>\r\n"
      "<ddselected>3</ddselected>\r\n<ddset name=\"discipline\">\r\n";
  const char* views[] = {"All disciplines", "Biathlon", "Cross-Country Skiing", "Ski Jumping",
                         "Speed Skating"};
  for (int i = 0; i < 5; ++i) {
    x += "  <dd id=\"" + std::to_string(i + 1) + "\" param=\"aid%3DA_ME_003%26disc%3D" + std::to_string(i) +
         "\">" + views[i] + "</dd>\r\n";
  }
  x += "</ddset>\r\n<listset name=\"event\">\r\n";
  const char* kinds[] = {"G", "S", "B"};
  const char* nocs[] = {"NOR", "GER", "USA", "CAN", "SWE", "AUT", "RUS", "KOR"};
  const char* sports[] = {"BT", "CC", "SJ", "SS", "AS", "FS"};
  for (int i = 0; i < 40; ++i) {
    x += "  <list param=\"aid%3DA_ME_004%26event%3D" + std::to_string(1000 + i) + "\" medalkind=\"" +
         kinds[i % 3] + "\" imageid=\"ev" + std::to_string(i) + ".png\" disciplineid=\"" + sports[i % 6] +
         "\" nocid=\"" + nocs[i % 8] + "\">Men's " + std::to_string(5 * (i + 1)) + " km Individual Event " +
         std::to_string(i) + "|J. Competitor-Namesson &amp; Team " + nocs[(i + 3) % 8] + "|Feb " +
         std::to_string(12 + i % 16) + ", 2010</list>\r\n";
  }
  x += "</listset>\r\n<table name=\"medalcount\">\r\n<header><td>Rank</td><td>NOC</td><td>Country</td>"
       "<td>Gold</td><td>Silver</td><td>Bronze</td><td>Total</td></header>\r\n<body>\r\n";
  for (int i = 0; i < 20; ++i) {
    x += "  <tr param=\"aid%3DA_ME_002%26noc%3D" + std::string(nocs[i % 8]) + "\"><td>" +
         std::to_string(i + 1) + "</td><td>" + nocs[i % 8] + "</td><td>Country number " + std::to_string(i) +
         "</td><td>" + std::to_string(20 - i) + "</td><td>" + std::to_string(i % 7) + "</td><td>" +
         std::to_string(i % 5) + "</td><td>" + std::to_string(20 - i + i % 7 + i % 5) + "</td></tr>\r\n";
  }
  x += "</body>\r\n</table>\r\n<pageinfo><prevnavi><page param=\"\">prev</page></prevnavi><pageset>"
       "<page param=\"\">1</page><page param=\"aid%3DA_ME_003%26page%3D2\">2</page></pageset>"
       "<nextnavi><page param=\"aid%3DA_ME_003%26page%3D2\">next</page></nextnavi></pageinfo>\r\n"
       "<nodata name=\"medalcount\">No medals yet</nodata>\r\n</data>\r\n</response>";
  return x;
}

// Picture bytes that never hold the boundary text.
std::string MakePicture(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string p = "\x89PNG\r\n\x1a\n";
  while (p.size() < size) p.push_back(static_cast<char>(rng() % 256 == '-' ? 'x' : rng() % 256));
  return p;
}

struct Page {
  std::string xml;
  std::string body;  // followed by the NUL the data manager appends
  std::vector<std::string> pictures;
};

Page MakePage() {
  Page page;
  page.xml = MakeXml();
  std::string& b = page.body;
  b = "--preamble--\r\n" + kBoundary + "\r\nContent-Type: text/xml; charset=UTF-8\r\n\r\n" + page.xml +
      "\r\n";
  const size_t pictureSize = (60 * 1024 - std::min<size_t>(page.xml.size(), 50 * 1024)) / 3;
  for (int i = 0; i < 3; ++i) {
    const std::string id = "me003_pic" + std::to_string(i) + ".png";
    page.pictures.push_back(MakePicture(pictureSize, 7 + i));
    b += kBoundary + "\r\nContent-Type: image/png\r\nzorv-content-id: " + id +
         "\r\nContent-Disposition: attachment; filename=" + id + "\r\n\r\n" + page.pictures.back() + "\r\n";
  }
  b += kBoundary + "--\r\n";
  return page;
}

const Page& ThePage() {
  static const Page page = MakePage();
  return page;
}

// One page through the road, as the data manager runs it: the previous record emptied, the body
// parsed, the record filled, and (as when the next page is stored) the page's files removed.
bool RoadOnce(const std::vector<char>& body) {
  DeleteEventListData();
  CZorvTesra_ProtocolParser parser;
  parser.SetImageFolder(u"\\Application Data\\Zorv\\Image");
  const bool ok = parser.ParseMultipart(body.data(), static_cast<unsigned>(body.size() - 1)) &&
                  parser.GetAttachmentCount() == 3 && SetEventListData(&parser);
  benchmark::DoNotOptimize(EventListData.list.items.GetCount());
  for (int i = 0; i < parser.GetAttachmentCount(); ++i) DeleteFile(parser.GetAttachmentAt(i)->path.c_str());
  return ok;
}

std::string g_imageFolder;  // the folder the road saves attachments in
int g_imageFolderFd = -1;   // the same, open: names are looked up in it as the road looks them up

// The road's work done plainly: the XML parsed by libxml2, each picture written to its own file
// in the road's folder and every file removed again.
bool PlainOnce(const Page& page) {
  xmlDocPtr doc = xmlReadMemory(page.xml.data(), static_cast<int>(page.xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  benchmark::DoNotOptimize(doc);
  xmlFreeDoc(doc);
  bool ok = doc != nullptr;
  static const char* const kNames[] = {"plain_pic0.png", "plain_pic1.png", "plain_pic2.png"};
  const size_t count = std::min(page.pictures.size(), std::size(kNames));
  for (size_t i = 0; i < count; ++i) {
    const int fd = openat(g_imageFolderFd, kNames[i], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string& bytes = page.pictures[i];
    ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ok;
    close(fd);
  }
  for (size_t i = 0; i < count; ++i) ok = unlinkat(g_imageFolderFd, kNames[i], 0) == 0 && ok;
  return ok;
}

// The body as the data manager hands it over: followed by one NUL.
std::vector<char> BodyCopy() {
  std::vector<char> copy(ThePage().body.begin(), ThePage().body.end());
  copy.push_back('\0');
  return copy;
}

void BM_ParseRoad(benchmark::State& state) {
  const std::vector<char> body = BodyCopy();
  for (auto _ : state) {
    if (!RoadOnce(body)) {
      state.SkipWithError("the page did not parse");
      break;
    }
  }
  DeleteEventListData();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size() - 1));
}

void BM_Plain(benchmark::State& state) {
  for (auto _ : state) {
    if (!PlainOnce(ThePage())) {
      state.SkipWithError("the plain work failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(ThePage().body.size()));
}

double g_ratio = 0;

// The ratio itself: each iteration runs the road and the plain work back to back and takes the
// ratio of their CPU times (user and system, so the file work counts); the median over all
// pairs is kept. Pairs share whatever else the machine is doing, which keeps the figure steady
// on a loaded machine.
void BM_RoadOverPlain(benchmark::State& state) {
  const std::vector<char> body = BodyCopy();
  std::vector<double> ratios;
  for (auto _ : state) {
    const double t0 = ThreadCpuMicros();
    if (!RoadOnce(body)) {
      state.SkipWithError("the page did not parse");
      break;
    }
    const double t1 = ThreadCpuMicros();
    if (!PlainOnce(ThePage())) {
      state.SkipWithError("the plain work failed");
      break;
    }
    const double t2 = ThreadCpuMicros();
    if (t2 > t1) ratios.push_back((t1 - t0) / (t2 - t1));
  }
  DeleteEventListData();
  KeepMedianRatio(state, ratios, g_ratio);
}

BENCHMARK(BM_ParseRoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoadOverPlain)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  if (const int refused = TakeBenchmarkArguments(&argc, argv)) return refused;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  xmlInitParser();
  std::string root = (std::filesystem::temp_directory_path() / "zorv-bench-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) return 1;
  g_imageFolder = (std::filesystem::path(root) / "Application Data" / "Zorv" / "Image").string();
  std::filesystem::create_directories(g_imageFolder);
  g_imageFolderFd = open(g_imageFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (g_imageFolderFd < 0) return 1;
  PalSetDeviceRoot(root.c_str());

  std::printf("page: %zu bytes of body, %zu bytes of XML\n", ThePage().body.size(), ThePage().xml.size());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  close(g_imageFolderFd);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  CoUninitialize();
  return ReportRatio("parse-road", g_ratio);
}
