// The whole program, in-process: its entry runs on the harness's UI thread (headless display,
// virtual clock, pinned fonts) from a temporary device image (local pages, registry seed,
// communication library), against the test delivery server on a free port serving the fixture
// site. Helpers tap as a person would and read what a person would see: the screen's window name,
// the navigation bar, the message on display; and what the server and the trace saw.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CCMListCtrl.h"
#include "CMNavigationBar.h"
#include "CZorvTesraApp.h"
#include "CZorvTesraDlg.h"
#include "CZorvTesra_DataManager.h"
#include "CZorvTesra_MessageDlg.h"
#include "ControlMessages.h"
#include "ProcessState.h"
#include "ZorvMessages.h"
#include "delivery/server.h"
#include "device_image.h"
#include "pal/asyncsocket.h"
#include "pal/files.h"
#include "pal/format.h"
#include "pal/testkit.h"
#include "pal/wstr.h"
#include "test_env.h"

// The message dialog on display: its type and text; type -1 when none is up.
struct ShownMessage {
  int type = -1;
  std::string text;
  bool operator==(const ShownMessage&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const ShownMessage& m) {
  return os << "type " << m.type << " \"" << m.text.substr(0, 80) << "\"";
}

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : device_(true) {}

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.LoadSite(SourcePath("tests/fixtures/site"), &error)) << error;
    ASSERT_TRUE(server_.Start(0));
    address_ = FormatWStr(u"http://127.0.0.1:%d/info/DeliveryAction.do", int(server_.port()));
    CZorvTesra_MainWnd::UseDeliveryAddress(address_.c_str());
  }

  void TearDown() override {
    h_.reset();
    CZorvTesra_MainWnd::UseDeliveryAddress(nullptr);
    PalSetFreeStorageOverride(-1);
    PalSocketSimulateSendFailures(0);
  }

  // Starts the program and lets it settle on its first page.
  void Start(const PalHarnessOptions& options = PalHarnessOptions()) {
    h_ = std::make_unique<PalHarness>(options);
    ASSERT_TRUE(h_->Start([this] { exitCode_ = AfxWinMain(0, nullptr); }));
    Settle();
  }

  PalHarness& h() { return *h_; }

  // Runs until the program is idle with no exchange open (the server answers in real time).
  void Settle() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      h_->RunUntilIdle();
      if (!ExchangeOpen() || std::chrono::steady_clock::now() > limit) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Runs until the program is idle with no exchange open, like Settle; once the server has sent
  // all it will (a stalled answer), the program's clock moves on to its time-out.
  void Calm() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      h_->RunUntilIdle();
      if (!ExchangeOpen() || std::chrono::steady_clock::now() > limit) return;
      if (server_.Quiet()) {
        h_->Advance(1000);
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
  }

  bool ExchangeOpen() {
    bool open = false;
    h_->OnUi([&] {
      if (CZorvTesra_DataManager* dm = DataManager()) open = dm->IsExchangeOpen();
    });
    return open;
  }

  // ---- acting -----------------------------------------------------------------------------------
  // Posts a query to the main window, as a screen does, and settles.
  void Request(const std::u16string& query) {
    const std::u16string& kept = queries_.emplace_back(query);
    h_->OnUi([&] { ::PostMessage(MainWndHandle(), WM_ZT_REQUEST, reinterpret_cast<WPARAM>(kept.c_str()), 0); });
    Settle();
  }
  // Button 1 home, 2 back, 3 reload, 4 parent page, 5 history list.
  void TapBar(int button) {
    h_->Tap(20 + 92 * (button - 1) + 36, kTop + 652 + 13 + 36);
    Settle();
  }
  // A main-menu tile by its position in the menu (0 medals ... 6 help).
  void TapTile(int tile) {
    static constexpr POINT kCentres[7] = {{78, 200}, {239, 200}, {396, 200}, {78, 374},
                                          {239, 374}, {396, 374}, {78, 547}};
    TapAt(kCentres[tile].x, kCentres[tile].y);
  }
  // A point in main-window coordinates.
  void TapAt(int x, int y) {
    h_->Tap(x, kTop + y);
    Settle();
  }
  // Closes the message on display as a person would: OK on a message with a button, else the two
  // seconds it stays up.
  void DismissMessage() {
    if (Shown().type == 1) {
      h_->Tap(kMessageOkX, kMessageOkY);
    } else {
      h_->Advance(2000);
    }
    Settle();
  }

  // ---- reading ----------------------------------------------------------------------------------
  // The window name of the screen on display ("" before the first page has a screen).
  std::string ScreenName() {
    HWND main = h_->Find(u"ZorvTesra_MainWnd");
    std::string name;
    int z = 1 << 30;
    for (const PalWindowInfo& w : h_->Windows()) {
      if (w.parent != main || main == nullptr || !w.visible) continue;
      if (w.name == u"CMNavigationBar" || w.name == u"CTRL_PROGRESSBAR") continue;
      if (w.zIndex < z) {
        z = w.zIndex;
        name = WStrToUtf8(w.name);
      }
    }
    return name;
  }
  int CountWindows(const std::u16string& name) {
    int n = 0;
    for (const PalWindowInfo& w : h_->Windows()) n += w.name == name ? 1 : 0;
    return n;
  }
  ShownMessage Shown() {
    ShownMessage shown;
    h_->OnUi([&] {
      for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        auto* dialog = dynamic_cast<CZorvTesra_MessageDlg*>(CWnd::FromHandlePermanent(w));
        if (dialog == nullptr || !::IsWindowVisible(w)) continue;
        shown.type = dialog->GetType();
        shown.text = WStrToUtf8(dialog->GetText());
        return;
      }
    });
    return shown;
  }
  // The navigation bar's buttons as five characters, '1' enabled and '0' disabled.
  std::string BarButtons() {
    std::string out;
    HWND bar = h_->Find(u"CMNavigationBar");
    h_->OnUi([&] {
      auto* navBar = dynamic_cast<CMNavigationBar*>(CWnd::FromHandlePermanent(bar));
      if (navBar == nullptr) return;
      for (int32_t enabled : navBar->m_bEnabled) out += enabled ? '1' : '0';
    });
    return out;
  }
  // The queries the server saw, in order.
  std::vector<std::string> ServerQueries() {
    std::vector<std::string> out;
    for (const auto& r : server_.requests())
      if (r.path == delivery::kDeliveryPath) out.push_back(r.query);
    return out;
  }
  std::string CurrentAid() {
    std::string aid;
    h_->OnUi([&] { aid = WStrToUtf8(g_szCurrentAid); });
    return aid;
  }
  int Busy() {
    int busy = 0;
    h_->OnUi([&] { busy = g_bBusy; });
    return busy;
  }
  // The history list on display: one "number title" line per row; empty when it is not up.
  std::vector<std::string> HistoryRows() {
    std::vector<std::string> rows;
    HWND list = nullptr;
    for (const PalWindowInfo& w : h_->Windows())
      if (w.name == u"CMLISTCTRL" && w.depth == 1 && w.visible) list = w.hwnd;
    if (list == nullptr) return rows;
    h_->OnUi([&] {
      auto* ctrl = dynamic_cast<CCMListCtrl*>(CWnd::FromHandlePermanent(list));
      for (int i = 0; ctrl != nullptr && i < ctrl->GetRowCount(); ++i)
        rows.push_back(WStrToUtf8(ctrl->GetRow(i)->cells[0].text1) + " " + WStrToUtf8(ctrl->GetRow(i)->cells[1].text1));
    });
    return rows;
  }
  // Row i of the topmost list on display (the history list when it is up), in the middle of the
  // row as the list is scrolled now. Nothing when there is no such list or row.
  void TapListRow(int i) {
    HWND list = nullptr;
    RECT rect{};
    for (const PalWindowInfo& w : h_->Windows()) {
      if (w.name == u"CMLISTCTRL" && w.visible) {
        list = w.hwnd;
        rect = w.rect;
        break;
      }
    }
    POINT at{-1, -1};
    h_->OnUi([&] {
      auto* ctrl = dynamic_cast<CCMListCtrl*>(CWnd::FromHandlePermanent(list));
      if (ctrl == nullptr || i < 0 || i >= ctrl->GetRowCount()) return;
      const RECT& row = ctrl->GetRow(i)->rowRect;
      at = POINT{rect.left + (row.left + row.right) / 2, rect.top + (row.top + row.bottom) / 2 - ctrl->GetScrollOffset()};
    });
    if (at.x < 0) return;
    h_->Tap(at.x, at.y);
    Settle();
  }
  // The history list's close button.
  void TapHistoryClose() {
    h_->Tap(14 + 414 + 12, 120 + 16 + 13);
    Settle();
  }
  int HistoryCount() {
    int n = -1;
    h_->OnUi([&] {
      if (CZorvTesra_DataManager* dm = DataManager()) n = dm->GetHistoryCount();
    });
    return n;
  }
  int TraceCount(std::u16string_view text) {
    int n = 0;
    for (const auto& line : h_->TraceLines()) n += line.find(text) != std::u16string::npos ? 1 : 0;
    return n;
  }

  // Compares the whole screen with tests/ui/references/<name>.png (ZORV_UPDATE_REFERENCES=1, or the
  // build's update_ui_references target, rewrites it instead).
  void ExpectScreen(const std::string& name) {
    std::string report;
    EXPECT_TRUE(h_->MatchesReference(SourcePath("tests/ui/references/" + name + ".png"), 8, 40, &report))
        << name << ": " << report;
  }

  // ---- on the UI thread -------------------------------------------------------------------------
  static CZorvTesraDlg* MainDialog() { return static_cast<CZorvTesraDlg*>(AfxGetMainWnd()); }
  static HWND MainWndHandle() { return MainDialog() ? MainDialog()->MainWnd().GetSafeHwnd() : nullptr; }
  static CZorvTesra_DataManager* DataManager() {
    return MainDialog() ? MainDialog()->MainWnd().GetDataManager() : nullptr;
  }

  // Where the program's area starts on the screen.
  static constexpr int kTop = 52;
  // The OK button of a one-button message, on the screen.
  static constexpr int kMessageOkX = 14 + 146 + 30;
  static constexpr int kMessageOkY = 180 + 212 + 20;

  TestDevice device_;
  delivery::Server server_;
  std::u16string address_;
  std::list<std::u16string> queries_;
  std::unique_ptr<PalHarness> h_;
  int exitCode_ = -1;
};
