// Start the program headless, open help, go home, close the display: it ends with exit code 0,
// and a second run leaves no more descriptors open than the first.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CZorvTesraApp.h"
#include "CZorvTesraDlg.h"
#include "CZorvTesra_DataManager.h"
#include "ProcessState.h"
#include "delivery/server.h"
#include "device_image.h"
#include "pal/format.h"
#include "pal/testkit.h"
#include "pal/wstr.h"
#include "test_env.h"

CZorvTesraApp theApp;

namespace {

constexpr int kTop = 52;

bool ExchangeOpen(PalHarness& h) {
  bool open = false;
  h.OnUi([&] {
    auto* dialog = static_cast<CZorvTesraDlg*>(AfxGetMainWnd());
    if (dialog && dialog->MainWnd().GetDataManager()) open = dialog->MainWnd().GetDataManager()->IsExchangeOpen();
  });
  return open;
}

void Settle(PalHarness& h) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    h.RunUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (ExchangeOpen(h) && std::chrono::steady_clock::now() < limit);
}

std::string CurrentAid(PalHarness& h) {
  std::string aid;
  h.OnUi([&] { aid = WStrToUtf8(g_szCurrentAid); });
  return aid;
}

// One whole run; returns the exit code.
int RunOnce(const std::u16string& address) {
  CZorvTesra_MainWnd::UseDeliveryAddress(address.c_str());
  int exitCode = -1;
  {
    PalHarness h;
    EXPECT_TRUE(h.Start([&] { exitCode = AfxWinMain(0, nullptr); }));
    Settle(h);
    EXPECT_EQ(CurrentAid(h), "A_IN_001");
    h.Tap(78, kTop + 547);  // the help tile
    Settle(h);
    EXPECT_EQ(CurrentAid(h), "A_HE_002");
    h.Tap(56 + 92 * 0, kTop + 652 + 49);  // home
    Settle(h);
    EXPECT_EQ(CurrentAid(h), "A_IN_001");
    h.CloseDisplay();
    EXPECT_TRUE(h.BodyFinished());
  }
  CZorvTesra_MainWnd::UseDeliveryAddress(nullptr);
  return exitCode;
}

TEST(ProgramSmoke, StartsOpensHelpGoesHomeAndEndsCleanly) {
  TestDevice device(true);
  delivery::Server server;
  std::string error;
  ASSERT_TRUE(server.LoadSite(SourcePath("tests/fixtures/site"), &error)) << error;
  ASSERT_TRUE(server.Start(0));
  const std::u16string address = FormatWStr(u"http://127.0.0.1:%d/info/DeliveryAction.do", int(server.port()));

  // The first run also opens what the process keeps for good (fonts, libraries).
  EXPECT_EQ(RunOnce(address), 0);
  ASSERT_TRUE(server.WaitForFinishedConnections(1, 5000));
  const size_t afterFirst = OpenDescriptorCount();
  EXPECT_EQ(RunOnce(address), 0);
  ASSERT_TRUE(server.WaitForFinishedConnections(2, 5000));
  EXPECT_EQ(OpenDescriptorCount(), afterFirst) << "a run left descriptors open";
  EXPECT_EQ(server.requests().size(), 2u);
}

}  // namespace
