// One 200 KB page fetched from the test delivery server through the communication library's
// exports (loaded and bound as the program does, the loop waiting on the socket), against the same
// bytes fetched with a plain blocking socket client. Prints "http-exchange ratio R" last
// (R = library time / blocking client time; the target is at most 1.5).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "ZorvComManagerSA.h"
#include "delivery/server.h"
#include "pal/files.h"
#include "pal/loop.h"
#include "pal/module.h"

namespace {

constexpr size_t kPageBytes = 200 * 1024;

struct Sink : CBHttpEvent {
  bool done = false;
  int length = 0;
  void OnError(int code) override { done = true; }
  void OnResponse(const char* body, int len, int status) override {
    length = len;
    done = true;
  }
};

struct Setup {
  Setup() {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/zorv-bench-comm-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root / "Application Data" / "Zorv");
    fs::copy_file(ZORV_COM_LIBRARY_BUILT, root / "Application Data" / "Zorv" / "ZorvComManagerSA.dll");
    PalSetDeviceRoot(root.c_str());

    delivery::Page page;
    page.name = "bench";
    page.queries = {"aid=A_NE_200"};
    page.hasMessageType = true;
    page.messageType = "NEWS_DETAIL";
    page.document = "<response resultcode=\"0\"/>";
    std::string picture(kPageBytes, '\0');
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = char((i * 131) % 251);
    page.attachments.push_back({"ne200.png", "ne200.png", "image/png", picture});
    delivery::Site site;
    site.Add(page);
    server.SetSite(site);
    if (!server.Start(0)) std::abort();
    url = "http://127.0.0.1:" + std::to_string(server.port()) + "/info/DeliveryAction.do?aid=A_NE_200";
    request = "GET /info/DeliveryAction.do?aid=A_NE_200 HTTP/1.1\r\nHost: 127.0.0.1:" +
              std::to_string(server.port()) +
              "\r\nMin: 5950\r\nmodel: ZT-100\r\nlang: eng\r\ntpaid: 1\r\nConnection: Close\r\n"
              "Content-Length: 0\r\n\r\n";
    expected = delivery::BuildDeliveryResponse(&site.pages()[0], {}).size();

    module = LoadLibrary(ZORV_COM_LIBRARY_PATH);
    if (!module) std::abort();
#define BIND(name) name = reinterpret_cast<PFN_##name>(GetProcAddress(module, #name))
    BIND(CreateInstance);
    BIND(SetProtocolType);
    BIND(SetCBHttpEvent);
    BIND(HTTP_SetUrl);
    BIND(HTTP_SetMethod);
    BIND(HTTP_SetSendHdrField);
    BIND(HTTP_Send);
    BIND(HTTP_ReleaseData);
#undef BIND
    instance = CreateInstance();
    SetCBHttpEvent(instance, &sink);
  }
  ~Setup() {
    server.Stop();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
  delivery::Server server;
  std::string url;
  std::string request;
  size_t expected = 0;
  HMODULE module = nullptr;
  void* instance = nullptr;
  Sink sink;
  PFN_CreateInstance CreateInstance;
  PFN_SetProtocolType SetProtocolType;
  PFN_SetCBHttpEvent SetCBHttpEvent;
  PFN_HTTP_SetUrl HTTP_SetUrl;
  PFN_HTTP_SetMethod HTTP_SetMethod;
  PFN_HTTP_SetSendHdrField HTTP_SetSendHdrField;
  PFN_HTTP_Send HTTP_Send;
  PFN_HTTP_ReleaseData HTTP_ReleaseData;
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_LibraryExchange(benchmark::State& state) {
  Setup& s = setup();
  const char* fields[][2] = {{"Min", "5950"}, {"model", "ZT-100"},     {"lang", "eng"},
                             {"tpaid", "1"},  {"Connection", "Close"}, {"Content-Length", "0"}};
  for (auto _ : state) {
    s.sink = Sink{};
    s.SetProtocolType(s.instance, 1);
    s.HTTP_SetUrl(s.instance, s.url.c_str());
    s.HTTP_SetMethod(s.instance, "GET");
    for (auto& f : fields) s.HTTP_SetSendHdrField(s.instance, f[0], f[1]);
    if (!s.HTTP_Send(s.instance, nullptr, 0)) state.SkipWithError("send failed");
    MSG msg;
    while (!s.sink.done) {
      if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessage(&msg);
      } else {
        WaitMessage();
      }
    }
    if (size_t(s.sink.length) + 200 < kPageBytes) state.SkipWithError("short body");
    s.HTTP_ReleaseData(s.instance);
  }
}

void BM_BlockingClient(benchmark::State& state) {
  Setup& s = setup();
  std::string buf(64 * 1024, '\0');
  for (auto _ : state) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(s.server.port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) state.SkipWithError("connect");
    send(fd, s.request.data(), s.request.size(), MSG_NOSIGNAL);
    size_t total = 0;
    for (ssize_t k; (k = recv(fd, buf.data(), buf.size(), 0)) > 0;) total += size_t(k);
    close(fd);
    if (total != s.expected) state.SkipWithError("short answer");
  }
}

BENCHMARK(BM_LibraryExchange)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BlockingClient)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double lib = reporter.times["BM_LibraryExchange"];
  double plain = reporter.times["BM_BlockingClient"];
  if (lib > 0 && plain > 0) std::printf("http-exchange ratio %.2f\n", lib / plain);
  benchmark::Shutdown();
  return 0;
}
