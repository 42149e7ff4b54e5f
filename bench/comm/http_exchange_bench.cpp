// One 200 KB page fetched through the communication library's exports (loaded and bound as the
// program does, the loop waiting on the socket), against the same bytes fetched with a plain
// blocking socket client. Both fetch from one server thread that only reads the request and
// sends an answer built once, so the server costs each client the same and next to nothing.
//
// The ratio is taken in pairs: each pair runs one library exchange and one blocking exchange
// back to back (in turn which goes first) and divides their wall times; the median over all
// pairs is the figure, so load elsewhere on the machine falls on both sides of a pair. Prints
// "http-exchange ratio R" last (the target is at most 1.5).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AnswerServer.h"
#include "BenchTiming.h"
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

std::string BuildAnswer() {
  delivery::Page page;
  page.name = "bench";
  page.queries = {"aid=A_NE_200"};
  page.hasMessageType = true;
  page.messageType = "NEWS_DETAIL";
  page.document = "<response resultcode=\"0\"/>";
  std::string picture(kPageBytes, '\0');
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = char((i * 131) % 251);
  page.attachments.push_back({"ne200.png", "ne200.png", "image/png", picture});
  return delivery::BuildDeliveryResponse(&page, {});
}

struct Setup {
  Setup() : answer(BuildAnswer()), server(answer) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/zorv-bench-comm-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root / "Application Data" / "Zorv");
    fs::copy_file(ZORV_COM_LIBRARY_BUILT, root / "Application Data" / "Zorv" / "ZorvComManagerSA.dll");
    PalSetDeviceRoot(root.c_str());

    const std::string port = std::to_string(server.port());
    url = "http://127.0.0.1:" + port + "/info/DeliveryAction.do?aid=A_NE_200";
    request = "GET /info/DeliveryAction.do?aid=A_NE_200 HTTP/1.1\r\nHost: 127.0.0.1:" + port +
              "\r\nMin: 5950\r\nmodel: ZT-100\r\nlang: eng\r\ntpaid: 1\r\nConnection: Close\r\n"
              "Content-Length: 0\r\n\r\n";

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
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // One exchange through the library, as the program makes it. False when it failed.
  bool LibraryExchange() {
    static const char* const fields[][2] = {{"Min", "5950"}, {"model", "ZT-100"},     {"lang", "eng"},
                                            {"tpaid", "1"},  {"Connection", "Close"}, {"Content-Length", "0"}};
    sink = Sink{};
    SetProtocolType(instance, 1);
    HTTP_SetUrl(instance, url.c_str());
    HTTP_SetMethod(instance, "GET");
    for (auto& f : fields) HTTP_SetSendHdrField(instance, f[0], f[1]);
    if (!HTTP_Send(instance, nullptr, 0)) return false;
    MSG msg;
    while (!sink.done) {
      if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessage(&msg);
      } else {
        WaitMessage();
      }
    }
    const bool whole = size_t(sink.length) + 200 >= kPageBytes;
    HTTP_ReleaseData(instance);
    return whole;
  }

  // The same bytes with a plain blocking client. False when the answer was not whole.
  bool BlockingExchange() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(server.port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(fd);
      return false;
    }
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    size_t total = 0;
    for (ssize_t k; (k = recv(fd, buffer.data(), buffer.size(), 0)) > 0;) total += size_t(k);
    close(fd);
    return total == answer.size();
  }

  std::string answer;
  AnswerServer server;
  std::filesystem::path root;
  std::string url;
  std::string request;
  std::vector<char> buffer = std::vector<char>(64 * 1024);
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
  for (auto _ : state) {
    if (!s.LibraryExchange()) {
      state.SkipWithError("the library exchange failed");
      break;
    }
  }
}

void BM_BlockingClient(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    if (!s.BlockingExchange()) {
      state.SkipWithError("the blocking exchange failed");
      break;
    }
  }
}

double g_ratio = 0;

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The ratio itself, in pairs as the file's comment says.
void BM_LibraryOverBlocking(benchmark::State& state) {
  Setup& s = setup();
  std::vector<double> ratios;
  bool libraryFirst = true;
  for (auto _ : state) {
    using clock = std::chrono::steady_clock;
    double library = 0;
    double blocking = 0;
    bool ok;
    if (libraryFirst) {
      const auto t0 = clock::now();
      ok = s.LibraryExchange();
      const auto t1 = clock::now();
      ok = s.BlockingExchange() && ok;
      const auto t2 = clock::now();
      library = Seconds(t0, t1);
      blocking = Seconds(t1, t2);
    } else {
      const auto t0 = clock::now();
      ok = s.BlockingExchange();
      const auto t1 = clock::now();
      ok = s.LibraryExchange() && ok;
      const auto t2 = clock::now();
      blocking = Seconds(t0, t1);
      library = Seconds(t1, t2);
    }
    if (!ok) {
      state.SkipWithError("an exchange failed");
      break;
    }
    libraryFirst = !libraryFirst;
    if (blocking > 0) ratios.push_back(library / blocking);
  }
  KeepMedianRatio(state, ratios, g_ratio);
}

BENCHMARK(BM_LibraryExchange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlockingClient)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibraryOverBlocking)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return RunAndReportRatio(argc, argv, "http-exchange", g_ratio); }
