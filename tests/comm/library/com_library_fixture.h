// A device root of its own with the communication library in its folder, the library loaded and
// bound by name as the program binds it, and a test delivery server on a free loopback port.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/loop_pump.h"
#include "ZorvComManagerSA.h"
#include "delivery/server.h"
#include "pal/clock.h"
#include "pal/connmgr_control.h"
#include "pal/files.h"
#include "pal/module.h"
#include "pal/registry.h"
#include "test_env.h"

namespace commtest {

// Records what the library reports, in order.
class HttpRecorder : public CBHttpEvent {
 public:
  std::vector<std::string> events;  // "progress:T/R", "closed", "error:C", "response:L:S"
  std::string body;
  bool bodyNull = false;
  int outcomes = 0;

  void OnError(int code) override {
    events.push_back("error:" + std::to_string(code));
    ++outcomes;
  }
  void OnClosed() override { events.push_back("closed"); }
  void OnProgress(int total, int received) override {
    events.push_back("progress:" + std::to_string(total) + "/" + std::to_string(received));
  }
  void OnResponse(const char* b, int length, int status) override {
    events.push_back("response:" + std::to_string(length) + ":" + std::to_string(status));
    bodyNull = b == nullptr;
    body = b ? std::string(b, size_t(length)) : std::string();
    ++outcomes;
  }
  // The events without the progress reports.
  std::vector<std::string> Outline() const {
    std::vector<std::string> out;
    for (const auto& e : events) {
      if (e.rfind("progress:", 0) != 0) out.push_back(e);
    }
    return out;
  }
  int ProgressCount() const {
    int n = 0;
    for (const auto& e : events) n += e.rfind("progress:", 0) == 0;
    return n;
  }
  void Clear() {
    events.clear();
    body.clear();
    outcomes = 0;
  }
};

struct ComExports {
  PFN_CreateInstance CreateInstance;
  PFN_ReleaseInstance ReleaseInstance;
  PFN_SetProtocolType SetProtocolType;
  PFN_SetCBHttpEvent SetCBHttpEvent;
  PFN_SetCBSocketEvent SetCBSocketEvent;
  PFN_HTTP_SetUrl HTTP_SetUrl;
  PFN_HTTP_SetMethod HTTP_SetMethod;
  PFN_HTTP_SetProxy HTTP_SetProxy;
  PFN_HTTP_SetSendHdrField HTTP_SetSendHdrField;
  PFN_HTTP_Send HTTP_Send;
  PFN_HTTP_GetRecvHdrField HTTP_GetRecvHdrField;
  PFN_HTTP_GetSendDumpHeader HTTP_GetSendDumpHeader;
  PFN_HTTP_GetRecvDumpHeader HTTP_GetRecvDumpHeader;
  PFN_HTTP_GetRecvBody HTTP_GetRecvBody;
  PFN_HTTP_ReleaseData HTTP_ReleaseData;
  PFN_HTTP_Close HTTP_Close;
  PFN_SOCKET_Create SOCKET_Create;
  PFN_SOCKET_Connect SOCKET_Connect;
  PFN_SOCKET_Read SOCKET_Read;
  PFN_SOCKET_Write SOCKET_Write;
  PFN_SOCKET_SelectSocket SOCKET_SelectSocket;
  PFN_SOCKET_Close SOCKET_Close;
};

// A loopback port that refuses connections: bound, never listening, held for the test.
class RefusingPort {
 public:
  RefusingPort() {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
  }
  ~RefusingPort() { close(m_fd); }
  uint16_t port() const { return m_port; }

 private:
  int m_fd;
  uint16_t m_port;
};

inline std::string ReadHostFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void SetStateValue(const WCHAR* name, DWORD value) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, &disposition),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

class ComLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/zorv-comm-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    folder = root / "Application Data" / "Zorv";
    fs::create_directories(folder);
    // The library sits where the program loads it from, as in the device image.
    fs::path built = fs::path(std::getenv("ZORV_BIN_DIR")) / "device" / "Application Data" / "Zorv" /
                     "ZorvComManagerSA.dll";
    fs::copy_file(built, folder / "ZorvComManagerSA.dll");
    PalSetDeviceRoot(root.c_str());
    PalRegistryReload();
    PalConnMgrReset();
    SetStateValue(u"WiFi", 0x10);  // on a wireless LAN, as the device image is

    std::string error;
    ASSERT_TRUE(server.LoadSite(SourcePath("tests/comm/site"), &error))
        << error;
    ASSERT_TRUE(server.Start(0));

    module = LoadLibrary(ZORV_COM_LIBRARY_PATH);
    ASSERT_NE(module, nullptr);
#define BIND(name) api.name = reinterpret_cast<PFN_##name>(GetProcAddress(module, #name))
    BIND(CreateInstance);
    BIND(ReleaseInstance);
    BIND(SetProtocolType);
    BIND(SetCBHttpEvent);
    BIND(SetCBSocketEvent);
    BIND(HTTP_SetUrl);
    BIND(HTTP_SetMethod);
    BIND(HTTP_SetProxy);
    BIND(HTTP_SetSendHdrField);
    BIND(HTTP_Send);
    BIND(HTTP_GetRecvHdrField);
    BIND(HTTP_GetSendDumpHeader);
    BIND(HTTP_GetRecvDumpHeader);
    BIND(HTTP_GetRecvBody);
    BIND(HTTP_ReleaseData);
    BIND(HTTP_Close);
    BIND(SOCKET_Create);
    BIND(SOCKET_Connect);
    BIND(SOCKET_Read);
    BIND(SOCKET_Write);
    BIND(SOCKET_SelectSocket);
    BIND(SOCKET_Close);
#undef BIND
    ASSERT_NE(api.CreateInstance, nullptr);
    instance = api.CreateInstance();
    ASSERT_NE(instance, nullptr);
    api.SetCBHttpEvent(instance, &recorder);
  }

  void TearDown() override {
    if (instance) api.ReleaseInstance(instance);
    if (module) FreeLibrary(module);
    server.Stop();
    PalUseRealClock();
    PalSetFreeStorageOverride(-1);
    PalConnMgrReset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  std::string DeliveryUrl(const std::string& query, uint16_t port = 0) const {
    return "http://127.0.0.1:" + std::to_string(port ? port : server.port()) +
           "/info/DeliveryAction.do?" + query;
  }

  // Describes a request as the program does: protocol, URL, method and its six fields.
  void Describe(const std::string& url) {
    api.SetProtocolType(instance, 1);
    ASSERT_EQ(api.HTTP_SetUrl(instance, url.c_str()), 1);
    ASSERT_EQ(api.HTTP_SetMethod(instance, "GET"), 1);
    const char* fields[][2] = {{"Min", "5950"},        {"model", "ZT-100"}, {"lang", "eng"},
                               {"tpaid", "1"},         {"Connection", "Close"},
                               {"Content-Length", "0"}};
    for (auto& f : fields) ASSERT_EQ(api.HTTP_SetSendHdrField(instance, f[0], f[1]), 1);
  }

  // Sends and runs the loop until the exchange has reported its outcome.
  int Exchange(const std::string& url) {
    Describe(url);
    int sent = api.HTTP_Send(instance, nullptr, 0);
    if (sent) {
      EXPECT_TRUE(PumpUntil([&] { return recorder.outcomes > 0; }));
    }
    return sent;
  }

  // Sends, and runs the exchange without letting a virtual clock jump until the server has
  // written all it is going to and the library has taken it in. A test on the virtual clock then
  // moves the clock itself to reach the time-out.
  void SendAndTakeInTheAnswer(const std::string& url) {
    const size_t before = server.requests().size();
    Describe(url);
    ASSERT_EQ(api.HTTP_Send(instance, nullptr, 0), 1);
    ASSERT_TRUE(PumpHeld([&] { return server.requests().size() > before; }));
    ASSERT_TRUE(server.WaitForAnswered(before + 1, 10000));
    DrainLoop();
  }

  std::string Dump(const char* name) const { return ReadHostFile(folder / name); }

  std::filesystem::path root;
  std::filesystem::path folder;
  delivery::Server server;
  HMODULE module = nullptr;
  ComExports api{};
  void* instance = nullptr;
  HttpRecorder recorder;
};

}  // namespace commtest
