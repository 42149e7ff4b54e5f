// From a tap on the help tile to the help screen painted: the whole program in-process on the
// harness (headless display, virtual clock for the tap's hold), the page answered by the delivery
// server in the same process. The floor is the same work done plainly in the same run: a blocking
// socket fetch of the same answer and a bare libxml2 parse of its XML part. The two are timed in
// alternating pairs; the ratio of each pair is kept and the median printed last:
// "tap-to-paint ratio R" (the target is at most 2).
#include <arpa/inet.h>
#include <libxml/parser.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CZorvTesraApp.h"
#include "CZorvTesraDlg.h"
#include "CZorvTesra_DataManager.h"
#include "ProcessState.h"
#include "delivery/server.h"
#include "pal/files.h"
#include "pal/format.h"
#include "pal/registry.h"
#include "pal/testkit.h"
#include "pal/wstr.h"

CZorvTesraApp theApp;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPairs = 40;
constexpr int kWarmUp = 3;
const char kHelpQuery[] = "aid=A_HE_002&cateid=10";

// A device root of its own: the built image's library, local pages and registry seed.
fs::path MakeDevice() {
  char tmpl[] = "/tmp/zorv-bench-program-XXXXXX";
  fs::path root = mkdtemp(tmpl);
  const fs::path image = ZORV_DEVICE_IMAGE_BUILT;
  fs::copy(image / "Application Data", root / "Application Data", fs::copy_options::recursive);
  fs::create_directories(root / "Registry");
  fs::copy_file(image / "Registry/seed.reg", root / "Registry/seed.reg");
  PalSetDeviceRoot(root.c_str());
  PalRegistryReload();
  return root;
}

bool ExchangeOpen(PalHarness& h) {
  bool open = false;
  h.OnUi([&] {
    auto* dialog = static_cast<CZorvTesraDlg*>(AfxGetMainWnd());
    if (dialog && dialog->MainWnd().GetDataManager()) open = dialog->MainWnd().GetDataManager()->IsExchangeOpen();
  });
  return open;
}

bool OnPage(PalHarness& h, const char16_t* aid) {
  bool on = false;
  h.OnUi([&] { on = WStrCmp(g_szCurrentAid, aid) == 0; });
  return on;
}

// Runs until the page is on display and painted (the loop is idle only once its paints are done).
void UntilShown(PalHarness& h, const char16_t* aid) {
  while (ExchangeOpen(h) || !OnPage(h, aid)) h.RunUntilIdle();
}

double ProgramOnce(PalHarness& h) {
  const auto start = Clock::now();
  h.Tap(78, 52 + 547);  // the help tile
  UntilShown(h, u"A_HE_002");
  const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  h.Tap(56, 52 + 652 + 49);  // home, not timed
  UntilShown(h, u"A_IN_001");
  return us;
}

double FloorOnce(uint16_t port, const std::string& request, const std::string& xmlStart, size_t xmlLength) {
  const auto start = Clock::now();
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buf[64 * 1024];
  for (ssize_t k; (k = recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<size_t>(k));
  close(fd);
  const size_t at = answer.find(xmlStart);
  if (at == std::string::npos) std::abort();
  xmlDocPtr doc = xmlReadMemory(answer.data() + at, static_cast<int>(xmlLength), "page.xml", nullptr, XML_PARSE_NONET);
  if (doc == nullptr) std::abort();
  xmlFreeDoc(doc);
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
  const fs::path root = MakeDevice();
  delivery::Server server;
  std::string error;
  if (!server.LoadSite(std::string(ZORV_SOURCE_TREE) + "/tests/fixtures/site", &error) || !server.Start(0)) {
    std::fprintf(stderr, "bench: no delivery server: %s\n", error.c_str());
    return 1;
  }
  delivery::Site site;
  site.Load(std::string(ZORV_SOURCE_TREE) + "/tests/fixtures/site", &error);
  const delivery::Page* help = site.Find(kHelpQuery);
  if (help == nullptr) return 1;
  const std::string xmlStart = help->document.substr(0, 64);
  const std::string request = std::string("GET /info/DeliveryAction.do?") + kHelpQuery +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                              "\r\nConnection: Close\r\nContent-Length: 0\r\n\r\n";
  const std::u16string address = FormatWStr(u"http://127.0.0.1:%d/info/DeliveryAction.do", int(server.port()));
  CZorvTesra_MainWnd::UseDeliveryAddress(address.c_str());

  std::vector<double> program, floor, ratios;
  {
    PalHarness h;
    if (!h.Start([] { AfxWinMain(0, nullptr); })) return 1;
    UntilShown(h, u"A_IN_001");
    for (int i = 0; i < kWarmUp + kPairs; ++i) {
      const double p = ProgramOnce(h);
      const double f = FloorOnce(server.port(), request, xmlStart, help->document.size());
      if (i < kWarmUp) continue;
      program.push_back(p);
      floor.push_back(f);
      ratios.push_back(p / f);
    }
    h.CloseDisplay();
  }
  server.Stop();
  CZorvTesra_MainWnd::UseDeliveryAddress(nullptr);
  PalSetDeviceRoot(nullptr);
  std::error_code ec;
  fs::remove_all(root, ec);

  std::printf("tap to help screen painted: median %.0f us over %d pairs\n", Median(program), kPairs);
  std::printf("blocking fetch + libxml2 parse: median %.0f us\n", Median(floor));
  std::printf("tap-to-paint ratio %.2f\n", Median(ratios));
  return 0;
}
