// The instance object on its own: the error filter and the network choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ZorvComInstance.h"
#include "com_library_fixture.h"
#include "pal/connmgr_control.h"
#include "pal/registry.h"

namespace commtest {
namespace {

class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zorv-comm-inst-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    PalSetDeviceRoot(root.c_str());
    PalRegistryReload();
    PalConnMgrReset();
  }
  void TearDown() override {
    PalConnMgrReset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
};

TEST_F(InstanceTest, ErrorCodesOutsideTheKnownSetBecomeMinusEight) {
  ZorvComInstance instance;
  HttpRecorder recorder;
  instance.SetCBHttpEvent(&recorder);
  const int in[] = {0, -1, -3, -4, -5, -6, -7, -8, -9, -10, 1, 10035, -2147483647 - 1};
  const int out[] = {0, -1, -3, -4, -5, -6, -7, -8, -8, -8, -8, -8, -8};
  for (size_t i = 0; i < std::size(in); ++i) {
    recorder.Clear();
    static_cast<CBHttpEvent&>(instance).OnError(in[i]);
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.back(), "error:" + std::to_string(out[i])) << in[i];
  }
  // A null sink is ignored: the registered one stays.
  EXPECT_EQ(instance.SetCBHttpEvent(nullptr), 1);
  recorder.Clear();
  static_cast<CBHttpEvent&>(instance).OnError(-2);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"error:-2"}));
}

TEST_F(InstanceTest, NetworkChoiceFollowsCradleWirelessAndCellularState) {
  ZorvComInstance instance;
  auto calls = [] { return PalConnMgrGetCalls(); };

  // Cradled: no connection-manager call at all while no cellular connection exists.
  SetStateValue(u"Cradled", 1);
  EXPECT_EQ(instance.ChooseNetwork(), 0);
  EXPECT_EQ(calls().map + calls().establish + calls().establishSync, 0);

  // Cellular with the link up: a test request, no establish.
  SetStateValue(u"Cradled", 0);
  SetStateValue(u"WiFi", 0);
  EXPECT_EQ(instance.ChooseNetwork(), 0);
  EXPECT_EQ(calls().establish, 1);
  EXPECT_EQ(calls().establishSync, 0);

  // Cellular with the link down: an establish, and the connection is held.
  PalConnMgrBehaviour down;
  down.status = 0x23;  // a path, not connected
  PalConnMgrSetBehaviour(down);
  EXPECT_EQ(instance.ChooseNetwork(), 0);
  EXPECT_EQ(calls().establishSync, 1);

  // Back on a wireless LAN while the cellular link is up: the held connection is released.
  PalConnMgrBehaviour up;
  PalConnMgrSetBehaviour(up);
  SetStateValue(u"WiFi", 0x10);
  EXPECT_EQ(instance.ChooseNetwork(), 0);
  // The test request's own handle, and the held connection.
  EXPECT_EQ(calls().release, 2);
  EXPECT_EQ(calls().establishSync, 0);

  // Cellular, link down, mapping failing: no network.
  PalConnMgrBehaviour none;
  none.mapResult = E_FAIL;
  none.status = 0x23;
  PalConnMgrSetBehaviour(none);
  SetStateValue(u"WiFi", 0);
  EXPECT_EQ(instance.ChooseNetwork(), 1);
  EXPECT_EQ(calls().establishSync, 0);
}

TEST_F(InstanceTest, AFailedEstablishStillLetsTheRequestGoAhead) {
  ZorvComInstance instance;
  PalConnMgrBehaviour b;
  b.status = 0x23;
  b.establishSyncResult = E_FAIL;
  b.establishSyncStatus = 0x21;
  PalConnMgrSetBehaviour(b);
  SetStateValue(u"WiFi", 0);
  EXPECT_EQ(instance.ChooseNetwork(), 0);
  EXPECT_EQ(PalConnMgrGetCalls().establishSync, 1);
}

}  // namespace
}  // namespace commtest
