// The program end to end: start, pages, navigation, failure messages, the busy state, one instance,
// a landscape start and the end.
#include "program_rig.h"

#include "CCMRegKey.h"
#include "pal/files.h"

#include <functional>

CZorvTesraApp theApp;

namespace {

DWORD RegistryDword(HKEY root, const char16_t* key, const char16_t* value) {
  CCMRegKey reg(root);
  DWORD v = 0xDEAD;
  if (!reg.Open(root, key) || !reg.GetDWORD(value, &v)) return 0xDEAD;
  return v;
}

// A text as the data manager hands it over with a failure message: the receiver frees it.
LPARAM HeapText(const std::u16string& text) {
  auto* copy = new WCHAR[text.size() + 1];
  std::copy(text.begin(), text.end(), copy);
  copy[text.size()] = 0;
  return reinterpret_cast<LPARAM>(copy);
}

const char16_t kMotionSensor[] = u"ControlPanel\\MotionSensor";

TEST_F(ProgramTest, StartsOnTheOpeningPageWithoutAskingTheServer) {
  Start();
  EXPECT_EQ(CurrentAid(), "A_IN_001");
  EXPECT_EQ(ScreenName(), "ZorvTesra_MainMenuDlg");
  EXPECT_EQ(Shown(), ShownMessage{}) << "no landscape warning on a screen 480 wide";
  EXPECT_TRUE(ServerQueries().empty());
  EXPECT_EQ(BarButtons(), "00100") << "home, back, parent and history are off on the opening page";
  EXPECT_EQ(Busy(), 0);
  EXPECT_EQ(TraceCount(u"[CZorvTesra_MainWnd] OnResponseFromServer(aid:A_IN_001)  __________  START"), 1);
  ExpectScreen("program_main_menu");
}

TEST_F(ProgramTest, EveryFailureTheSiteCanProvokeShowsItsMessage) {
  // No room for the body: the library learns the free storage with its first exchange.
  PalSetFreeStorageOverride(100);
  Start();
  Request(u"aid=A_HE_002&cateid=10");
  EXPECT_EQ(Shown(), (ShownMessage{1, "Not enough space to download."}));
  DismissMessage();
  PalSetFreeStorageOverride(-1);
  const struct {
    const char16_t* query;
    ShownMessage shown;
  } rows[] = {
      {u"aid=A_ME_001&case=http-204", {1, "Unknown error."}},
      {u"aid=A_ME_001&case=result-5000", {1, "Unknown error."}},
      {u"aid=A_ME_001&case=close-early", {1, "Network failure."}},
      {u"aid=A_ME_001&case=garbage-status-line", {1, "Cannot read data from server."}},
      {u"aid=A_ME_001&case=http-300", {1, "Connection failure."}},
      {u"aid=A_ME_001&case=http-404", {1, "Connection failure."}},
      {u"aid=A_ME_001&case=http-503", {1, "Connection failure."}},
      {u"aid=A_ME_001&case=xml-not-well-formed", {1, "Data error."}},
      {u"aid=A_ME_001&case=result-4000", {1, "The service is being updated. Please try again in a few minutes."}},
      {u"aid=A_ME_001&case=result-4001", {1, "This page is not available in your region."}},
      {u"aid=A_ME_001&case=result-4002", {1, "Your request could not be understood."}},
      {u"aid=A_ME_001&case=result-4003", {1, "The results service is busy. Please try again later."}},
      {u"aid=A_ME_001&case=nodata-none", {1, "No data."}},
      {u"aid=A_ME_001&case=type-unknown", {1, "Data error."}},
      {u"aid=A_TO_002&case=nodata-time", {4, "There are no competitions at this time."}},
      {u"aid=A_OL_001", {1, "Contruction !!"}},
  };
  const std::string screen = ScreenName();
  for (const auto& row : rows) {
    SCOPED_TRACE(WStrToUtf8(row.query));
    Request(row.query);
    EXPECT_EQ(Shown(), row.shown);
    EXPECT_EQ(Busy(), 0);
    EXPECT_EQ(CountWindows(u"CTRL_PROGRESSBAR"), 0);
    DismissMessage();
    EXPECT_EQ(Shown(), ShownMessage{});
    EXPECT_EQ(ScreenName(), screen) << "a failure keeps the screen on display";
  }
  // The request cannot be written; a body the library will not allocate.
  PalSocketSimulateSendFailures(1);
  Request(u"aid=A_HE_002&cateid=10");
  EXPECT_EQ(Shown(), (ShownMessage{1, "Cannot write to server."}));
  DismissMessage();
  PalSocketSimulateSendFailures(0);
  PalSetFreeStorageOverride(int64_t(1) << 40);
  ASSERT_TRUE(server_.SetNextFault("length:1000000000"));
  Request(u"aid=A_HE_002&cateid=10");
  EXPECT_EQ(Shown(), (ShownMessage{1, "Memory error."}));
  DismissMessage();
  PalSetFreeStorageOverride(-1);
  // Nobody listening.
  server_.Stop();
  Request(u"aid=A_HE_002&cateid=10");
  EXPECT_EQ(Shown(), (ShownMessage{1, "Connection failure."}));
  DismissMessage();
}

TEST_F(ProgramTest, AStalledAnswerIsBusyUntilTheTimeOut) {
  Start();
  const std::u16string& query = queries_.emplace_back(u"aid=A_ME_001&case=stall-header");
  h().OnUi([&] { ::PostMessage(MainWndHandle(), WM_ZT_REQUEST, reinterpret_cast<WPARAM>(query.c_str()), 0); });
  ASSERT_TRUE(server_.WaitForRequests(1, 5000));
  h().RunUntilIdle();
  EXPECT_EQ(Busy(), 1);
  EXPECT_EQ(CountWindows(u"CTRL_PROGRESSBAR"), 1);
  ExpectScreen("program_busy");
  // Taps reach nothing while the answer is awaited.
  h().Tap(56, kTop + 652 + 49);
  h().Tap(240, kTop + 300);
  h().Advance(59000);
  EXPECT_EQ(Shown(), ShownMessage{});
  EXPECT_EQ(Busy(), 1);
  h().Advance(1000);
  EXPECT_EQ(Shown(), (ShownMessage{1, "No response from server."}));
  ExpectScreen("program_failure_message");
  EXPECT_EQ(Busy(), 0);
  EXPECT_EQ(CountWindows(u"CTRL_PROGRESSBAR"), 0);
  EXPECT_EQ(ServerQueries(), std::vector<std::string>{"aid=A_ME_001&case=stall-header"});
  DismissMessage();
}

TEST_F(ProgramTest, FailureTextsAreFreedWhateverTheirCodeAndWhenStillQueuedAtTheEnd) {
  Start();
  h().OnUi([] {
    HWND main = MainWndHandle();
    for (int code : {0, 1, 39, 1000}) ::PostMessage(main, WM_ZT_SHOWMESSAGE, code, HeapText(u"not shown"));
    ::PostMessage(main, WM_ZT_SHOWMESSAGE, ZT_MSG_RESULT_4000, HeapText(u"first"));
    ::PostMessage(main, WM_ZT_SHOWMESSAGE, ZT_MSG_RESULT_4001, HeapText(u"second"));
  });
  // Each later one arrives while the ones before are open, and shows above them; code 1 shows its
  // own text, not the one it came with.
  EXPECT_EQ(Shown(), (ShownMessage{1, "second"}));
  DismissMessage();
  EXPECT_EQ(Shown(), (ShownMessage{1, "first"}));
  DismissMessage();
  EXPECT_EQ(Shown(), (ShownMessage{1, "Unknown error."}));
  DismissMessage();
  EXPECT_EQ(Shown(), ShownMessage{});
  // Still queued when the program ends: freed by the main window as it goes.
  h().OnUi([] {
    ::PostMessage(MainWndHandle(), WM_ZT_SHOWMESSAGE, ZT_MSG_RESULT_4002, HeapText(u"queued"));
    MainDialog()->SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
  });
  EXPECT_TRUE(h().BodyFinished());
}

TEST_F(ProgramTest, OneInstanceAtATime) {
  Start();
  const std::string before = h().DumpWindows();
  CZorvTesraApp second;
  EXPECT_FALSE(second.InitInstance());
  EXPECT_EQ(h().DumpWindows(), before) << "the second start makes no window";
  EXPECT_FALSE(h().BodyFinished());
  EXPECT_EQ(CurrentAid(), "A_IN_001");
}

TEST_F(ProgramTest, ALandscapeStartWarnsTurnsToPortraitThenShowsTheMenu) {
  {
    CCMRegKey reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, kMotionSensor));
    ASSERT_TRUE(reg.SetDWORD(u"AutoOrientation", 0));
  }
  PalHarnessOptions landscape;
  landscape.width = 800;
  landscape.height = 480;
  Start(landscape);
  EXPECT_EQ(Shown(), (ShownMessage{4, "Zorv is not supported in landscape mode. Switch to Portrait."}));
  EXPECT_EQ(h().Find(u"ZorvTesra_MainWnd"), nullptr) << "nothing else before the warning has gone";
  h().Advance(2000);
  Settle();
  EXPECT_EQ(Shown(), ShownMessage{});
  EXPECT_EQ(h().ScreenWidth(), 480);
  EXPECT_EQ(h().ScreenHeight(), 800);
  EXPECT_EQ(CurrentAid(), "A_IN_001");
  EXPECT_EQ(ScreenName(), "ZorvTesra_MainMenuDlg");
}

TEST_F(ProgramTest, ClosingTheDisplayEndsTheProgramAndGivesRotationBack) {
  Start();
  EXPECT_EQ(RegistryDword(HKEY_CURRENT_USER, kMotionSensor, u"AutoOrientation"), 0u);
  EXPECT_EQ(RegistryDword(HKEY_CURRENT_USER, kMotionSensor, u"ForcedOrientation"), 1u);
  h().Key(VK_RETURN);
  h().Key(VK_ESCAPE);
  EXPECT_FALSE(h().BodyFinished()) << "Enter and Escape never end the program";
  h().CloseDisplay();
  EXPECT_TRUE(h().BodyFinished());
  EXPECT_EQ(exitCode_, 0);
  EXPECT_EQ(RegistryDword(HKEY_CURRENT_USER, kMotionSensor, u"AutoOrientation"), 1u);
  EXPECT_EQ(RegistryDword(HKEY_CURRENT_USER, kMotionSensor, u"ForcedOrientation"), 0u);
  EXPECT_EQ(TraceCount(u"[CZorvTesra_MainWnd] OnDestroy()_Complete"), 1);
  EXPECT_EQ(TraceCount(u"[Zorv Main DLG] OnDestroy()"), 1);
}

}  // namespace

namespace {

TEST_F(ProgramTest, EachTileAsksForItsSection) {
  Start();
  ASSERT_EQ(ScreenName(), "ZorvTesra_MainMenuDlg");
  const HWND menu = h().Find(u"ZorvTesra_MainMenuDlg");
  const struct {
    int tile;
    const char* aid;
    const char* query;  // what the server saw; null for a page answered from the device
  } rows[] = {
      {0, "A_ME_001", "aid=A_ME_001"},
      {1, "A_TO_001", "aid=A_TO_001&cateid=03"},
      {2, "A_SC_001", "aid=A_SC_001"},
      {3, "A_NE_010", "aid=A_NE_010&cateid=05"},
      {4, "A_AB_001", nullptr},
      {5, "A_WE_001", "aid=A_WE_001&cateid=07"},
      {6, "A_HE_002", "aid=A_HE_002&cateid=10"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tile);
    server_.ClearRequests();
    h().ClearTrace();
    TapTile(row.tile);
    EXPECT_EQ(CurrentAid(), row.aid);
    EXPECT_EQ(ServerQueries(), row.query ? std::vector<std::string>{row.query} : std::vector<std::string>{});
    // A page from the device never enters the busy state.
    EXPECT_EQ(TraceCount(u"OnCreateNetworkAni()"), row.query ? 1 : 0);
    EXPECT_EQ(Shown(), ShownMessage{});
    TapBar(1);
    EXPECT_EQ(CurrentAid(), "A_IN_001");
    EXPECT_EQ(ScreenName(), "ZorvTesra_MainMenuDlg");
    EXPECT_EQ(h().Find(u"ZorvTesra_MainMenuDlg"), menu) << "home shows the same main menu again";
  }
  EXPECT_EQ(CountWindows(u"ZorvTesra_MainMenuDlg"), 1);
}

}  // namespace

namespace {

TEST_F(ProgramTest, TheHistoryListShowsThePagesInOrderAndAsksForTheChosenOne) {
  Start();
  TapBar(5);
  EXPECT_TRUE(HistoryRows().empty()) << "no list without history";
  for (const char16_t* query : {u"aid=A_HE_002&cateid=10", u"aid=A_ME_001", u"aid=A_WE_001&cateid=07",
                                u"aid=A_NE_010&cateid=05"})
    Request(query);
  ASSERT_EQ(HistoryCount(), 4);
  const std::vector<std::string> rows = {"1 Home", "2 Help", "3 Medal table", "4 Weather - Lorvane"};

  TapBar(5);
  EXPECT_EQ(HistoryRows(), rows);
  ExpectScreen("program_history_list");
  {
    // The dialog reaches down over the whole headline list beneath it: no sliver of a headline
    // shows between the dialog and the paging bar.
    HWND dialog = nullptr;
    RECT dialogRect{}, headlines{};
    const std::vector<PalWindowInfo> windows = h().Windows();
    for (const PalWindowInfo& w : windows)
      if (w.name == u"CMLISTCTRL" && w.depth == 1 && w.visible) dialog = w.parent;
    for (const PalWindowInfo& w : windows) {
      if (w.hwnd == dialog) dialogRect = w.rect;
      if (w.name == u"CMLISTCTRL" && w.depth > 1 && w.visible) headlines = w.rect;
    }
    ASSERT_NE(dialog, nullptr);
    ASSERT_GT(headlines.bottom, dialogRect.top);
    EXPECT_GE(dialogRect.bottom, headlines.bottom);
  }
  server_.ClearRequests();
  TapHistoryClose();
  EXPECT_TRUE(HistoryRows().empty());
  EXPECT_TRUE(ServerQueries().empty()) << "closing posts nothing";
  EXPECT_EQ(CurrentAid(), "A_NE_010");

  // The chosen row's request reads the history's own entry: the rows are gone by then.
  TapBar(5);
  EXPECT_EQ(HistoryRows(), rows);
  TapListRow(1);
  EXPECT_TRUE(HistoryRows().empty());
  EXPECT_EQ(ServerQueries(), std::vector<std::string>{"aid=A_HE_002&cateid=10"});
  EXPECT_EQ(CurrentAid(), "A_HE_002");
  EXPECT_EQ(HistoryCount(), 5) << "a chosen page is added like any new page";
  EXPECT_EQ(TraceCount(u"[CZorvTesra_HistoryDlg] OnDestroy()_Complete"), 2);
}

}  // namespace

namespace {

TEST_F(ProgramTest, MessagesOnTheirOwnAndAPageWithoutAScreen) {
  Start();
  // Back, the history list and unknown buttons with nothing behind them do nothing.
  h().OnUi([] {
    for (WPARAM button : {2, 5, 0, 9}) ::PostMessage(MainWndHandle(), WM_ZT_NAVIGATE, button, 0);
  });
  EXPECT_EQ(CurrentAid(), "A_IN_001");
  EXPECT_TRUE(HistoryRows().empty());
  EXPECT_TRUE(ServerQueries().empty());

  // The busy state: one animation however often it begins; an end without a beginning only clears
  // the flag.
  h().OnUi([] {
    ::SendMessage(MainWndHandle(), WM_ZT_NETBEGIN, 0, 0);
    ::SendMessage(MainWndHandle(), WM_ZT_NETBEGIN, 0, 0);
  });
  EXPECT_EQ(Busy(), 1);
  EXPECT_EQ(CountWindows(u"CTRL_PROGRESSBAR"), 1);
  h().OnUi([] {
    ::SendMessage(MainWndHandle(), WM_ZT_NETEND, 0, 0);
    ::SendMessage(MainWndHandle(), WM_ZT_NETEND, 0, 0);
  });
  EXPECT_EQ(Busy(), 0);
  EXPECT_EQ(CountWindows(u"CTRL_PROGRESSBAR"), 0);

  // A page with no screen of its own keeps the screen on display and refreshes the bar.
  Request(u"aid=A_MY_001");
  EXPECT_EQ(CurrentAid(), "A_MY_001");
  EXPECT_EQ(ScreenName(), "ZorvTesra_MainMenuDlg");
  EXPECT_EQ(BarButtons(), "01101");
  EXPECT_EQ(Shown(), ShownMessage{});
}

}  // namespace

namespace {

// The person closes the display while a dialog of the program is up: everything goes, cleanly.
TEST_F(ProgramTest, ClosingTheDisplayWhileADialogIsUp) {
  for (const char* dialog : {"history list", "message"}) {
    SCOPED_TRACE(dialog);
    Start();
    Request(u"aid=A_HE_002&cateid=10");
    if (std::string(dialog) == "history list") {
      TapBar(5);
      ASSERT_FALSE(HistoryRows().empty());
    } else {
      Request(u"aid=A_OL_001");
      ASSERT_EQ(Shown().type, 1);
    }
    h().CloseDisplay();
    EXPECT_TRUE(h().BodyFinished());
    EXPECT_EQ(exitCode_, 0);
    EXPECT_EQ(TraceCount(u"[CZorvTesra_MainWnd] OnDestroy()_Complete"), 1);
    h_.reset();
  }
}

}  // namespace
