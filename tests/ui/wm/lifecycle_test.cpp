// Creation and destruction order, destruction inside a handler, activation, modal loops and the
// display mode.
#include "wm_fixture.h"

namespace {

// Checks that WM_CREATE already sees the clamped size, that a new child goes first in z-order,
// that far placements clamp instead of wrapping, and that a WM_CREATE refusal leaves no window
// behind.
TEST_F(WmTest, CreateRunsWithTheFinalRectangleAndANewChildGoesOnTop) {
  RECT seen{};
  // Records the client rectangle the child sees while WM_CREATE is handled; returning false lets
  // default processing continue.
  On("child", WM_CREATE, [&](HWND h, WPARAM, LPARAM, LRESULT*) {
    GetClientRect(h, &seen);
    return false;
  });
  HWND top = Make("top", nullptr, {0, 0, 480, 800}, 0);
  HWND first = Make("first", top, {0, 0, 10, 10}, 0);
  // The requested width and height are 95 - 192 = -97 each; the expectations below require a
  // zero-by-zero client rectangle, not a negative one.
  HWND child = Make("child", top, {192, 326, 192 - 97, 326 - 97}, 0);  // negative size
  EXPECT_EQ(seen.right, 0);
  EXPECT_EQ(seen.bottom, 0);
  // GW_CHILD gives the topmost child, so the later child must come first and GW_HWNDNEXT from it
  // must reach the earlier one.
  EXPECT_EQ(GetWindow(top, GW_CHILD), child);
  EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), first);
  // Placements far out stop at the largest coordinate: never a reversed (or overflowing) rectangle.
  HWND far = CreateWindowEx(0, u"WmTestWindow", u"far", 0, INT32_MAX - 5, 0, 100, 10, nullptr, nullptr, nullptr, nullptr);
  RECT rc{};
  GetWindowRect(far, &rc);
  // A left edge of INT32_MAX - 5 plus a width of 100 would pass INT32_MAX; the right edge is
  // expected to stop there.
  EXPECT_EQ(rc.right, INT32_MAX);
  // An x near the largest and one at the smallest coordinate are each tried, with a top near
  // INT32_MAX, through both SetWindowPos and MoveWindow; streaming x names the case that failed.
  for (int x : {INT32_MAX - 5, INT32_MIN}) {
    SetWindowPos(far, nullptr, x, INT32_MAX - 1, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(far, &rc);
    EXPECT_GE(rc.right, 0) << x;
    EXPECT_GE(rc.bottom, 0) << x;
    MoveWindow(far, x, 0, 50, 50, FALSE);
    GetWindowRect(far, &rc);
    EXPECT_LE(rc.left, rc.right) << x;
  }
  // Failing WM_CREATE fails the creation and leaves nothing behind.
  On("refused", WM_CREATE, [](HWND, WPARAM, LPARAM, LRESULT* r) {
    *r = -1;
    // Returning true with -1 stored as the result is how the handler refuses creation.
    return true;
  });
  EXPECT_EQ(CreateWindowEx(0, u"WmTestWindow", u"refused", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr),
            nullptr);
  // The first child is still the one made above, so the refused window never joined the sibling
  // list.
  EXPECT_EQ(GetWindow(top, GW_CHILD), child);
}

// Destroying a tree: WM_DESTROY reaches the parent before its children, WM_NCDESTROY reaches
// children before the parent, and a message still queued for a destroyed window is never
// delivered.
TEST_F(WmTest, DestroyTellsTheParentFirstThenItsChildrenAndDropsTheirMessages) {
  HWND top = Make("top", nullptr, {0, 0, 480, 800}, 0);
  HWND a = Make("a", top, {0, 0, 10, 10}, 0);
  Make("a1", a, {0, 0, 5, 5}, 0);
  HWND b = Make("b", top, {0, 0, 10, 10}, 0);
  // The parent's handler destroys one child itself; the automatic pass skips it.
  On("top", WM_DESTROY, [&](HWND, WPARAM, LPARAM, LRESULT*) {
    EXPECT_TRUE(IsWindow(a));
    // Destroying b while top's WM_DESTROY runs puts b's whole sequence before a's in the trace;
    // the automatic pass over the children must then skip b rather than destroy it again.
    DestroyWindow(b);
    return true;
  });
  // The first posted message is delivered and its log entry cleared, so the trace holds only what
  // follows; WM_USER + 6 is queued for a before the destroy and must vanish with it.
  PostMessage(a, WM_USER + 5, 0, 0);
  Pump();
  log.clear();
  PostMessage(a, WM_USER + 6, 0, 0);
  DestroyWindow(top);
  Pump();
  // Expected: top is told first, then b from the handler, then a and its child depth-first, each
  // WM_NCDESTROY after every destroy below it, and top's last of all.
  EXPECT_EQ(Trace({WM_DESTROY, WM_NCDESTROY, WM_USER + 6}),
            (std::vector<std::string>{"top:destroy", "b:destroy", "b:ncdestroy", "a:destroy", "a1:destroy",
                                      "a1:ncdestroy", "a:ncdestroy", "top:ncdestroy"}));
  EXPECT_FALSE(IsWindow(a));
  // A dead handle answers SendMessage with 0 and refuses PostMessage.
  EXPECT_EQ(SendMessage(a, WM_USER + 7, 0, 0), 0);
  EXPECT_FALSE(PostMessage(a, WM_USER + 7, 0, 0));
}

// After a window is destroyed while its own handler is still running, later calls on its handle in
// that handler must fail quietly, and the rest of the tree must survive.
TEST_F(WmTest, AWindowDestroyedInsideItsOwnHandlerFailsQuietlyAfterwards) {
  HWND top = Make("top", nullptr, {0, 0, 480, 800}, 0);
  HWND list = Make("list", top, {0, 0, 200, 200}, 0);
  HWND ticker = Make("ticker", list, {0, 0, 200, 40}, 0);
  // The ticker forwards its pen-down to the list, whose handler destroys the ticker; the ticker's
  // handler then goes on with default processing on its dead handle.
  LRESULT after = -1;
  // After the send to the list has destroyed the ticker, its handler keeps using the handle:
  // default processing, invalidation, a timer and a send must all act on a dead handle without
  // effect.
  On("ticker", WM_LBUTTONDOWN, [&](HWND h, WPARAM w, LPARAM l, LRESULT* r) {
    SendMessage(GetParent(h), WM_LBUTTONDOWN, w, l);
    after = DefWindowProc(h, WM_LBUTTONDOWN, w, l);
    InvalidateRect(h, nullptr, FALSE);
    SetTimer(h, 1, 10, nullptr);
    *r = SendMessage(h, WM_USER + 1, 0, 0);
    return true;
  });
  // This destroys the ticker while the ticker's own handler is still on the stack.
  On("list", WM_LBUTTONDOWN, [&](HWND, WPARAM, LPARAM, LRESULT*) {
    DestroyWindow(ticker);
    return true;
  });
  // A window that destroys itself from its own handler.
  On("list", WM_USER + 9, [](HWND h, WPARAM, LPARAM, LRESULT* r) {
    // After destroying itself, the list still runs default processing on its dead handle and
    // returns that result through SendMessage.
    DestroyWindow(h);
    *r = DefWindowProc(h, WM_USER + 9, 0, 0);
    return true;
  });
  // Delivers the creation paints so the pen events below are handled on their own.
  Pump();
  // (5, 5) lies inside the ticker, the deepest window at that point, so the pen-down goes to it.
  Pen(PalInputKind::PenDown, 5, 5);
  Pen(PalInputKind::PenUp, 5, 5);
  Pump();
  EXPECT_FALSE(IsWindow(ticker));
  // Default processing on the destroyed ticker is expected to return 0.
  EXPECT_EQ(after, 0);
  EXPECT_EQ(SendMessage(list, WM_USER + 9, 0, 0), 0);
  EXPECT_FALSE(IsWindow(list));
  // Lets the 10 ms timer set on the dead ticker come due; the pump must then run without touching
  // the top window.
  PalAdvanceClock(100);
  Pump();
  EXPECT_TRUE(IsWindow(top));
}

// Covers the activation messages exchanged when a pop-up opens and a pen-down elsewhere closes it,
// and deactivation when another application comes to the front.
TEST_F(WmTest, ActivationGoesToTopLevelWindowsBeforeThePenDown) {
  HWND main = Make("main", nullptr, {0, 52, 480, 800}, 0);
  Make("bar", main, {0, 600, 480, 700}, 0);
  Pump();
  // A drop-down list owned by the main window; deactivated, it posts its close notification,
  // which must be handled before the pen-down that deactivated it.
  On("drop", WM_ACTIVATE, [&](HWND, WPARAM w, LPARAM, LRESULT*) {
    if (LOWORD(w) == WA_INACTIVE) PostMessage(main, WM_USER + 3, 0, 0);
    return false;
  });
  log.clear();
  // Creating the visible pop-up activates it, which first deactivates main.
  Make("drop", nullptr, {100, 100, 200, 300}, 0, WS_POPUP | WS_VISIBLE);
  Pump();
  Pen(PalInputKind::PenDown, 10, 660);  // on the bar, a child of main
  Pen(PalInputKind::PenUp, 10, 660);
  Pump();
  // Drop's creation deactivates main and activates drop; the pen-down then deactivates drop, whose
  // posted WM_USER + 3 is delivered before main's child gets the pen-down.
  EXPECT_EQ(Trace({WM_ACTIVATE, WM_LBUTTONDOWN, WM_USER + 3}),
            (std::vector<std::string>{"main:activate", "drop:activate", "drop:activate", "main:activate",
                                      "main:user+3", "bar:down"}));
  // The states and the other window of each WM_ACTIVATE.
  std::vector<std::pair<WORD, std::string>> states;
  // For each WM_ACTIVATE, the low word of wParam is the state and lParam is the window on the
  // other side of the change, named by its title.
  for (auto& e : log)
    if (e.msg == WM_ACTIVATE) states.push_back({LOWORD(e.wParam), NameOf(reinterpret_cast<HWND>(e.lParam))});
  // In log order: main inactive toward drop, drop active from main, drop inactive toward main,
  // main click-activated from drop.
  EXPECT_EQ(states, (std::vector<std::pair<WORD, std::string>>{
                        {WA_INACTIVE, "drop"}, {WA_ACTIVE, "main"}, {WA_INACTIVE, "main"}, {WA_CLICKACTIVE, "drop"}}));
  // Another application to the front: deactivated with no other window.
  log.clear();
  // Only main gets WM_ACTIVATE, as inactive with lParam 0, and GetActiveWindow then returns null.
  PalActivateForeign();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].window, "main");
  EXPECT_EQ(LOWORD(log[0].wParam), WA_INACTIVE);
  EXPECT_EQ(log[0].lParam, 0);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

// Runs twice, hiding the active owned dialog and then destroying it; both ways must hand
// activation back to its owner.
TEST_F(WmTest, HidingOrDestroyingTheActiveWindowHandsActivationToItsOwner) {
  HWND main = Make("main", nullptr, {0, 0, 480, 800}, 0);
  for (int how = 0; how < 2; ++how) {
    // WS_POPUP with main as parent makes an owned pop-up; created visible, it becomes active, and
    // GetParent reports the owner.
    HWND dlg = CreateWindowEx(0, u"WmTestWindow", u"dlg", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, main, nullptr,
                              nullptr, nullptr);
    ASSERT_EQ(GetActiveWindow(), dlg);
    EXPECT_EQ(GetParent(dlg), main);
    log.clear();
    if (how == 0)
      ShowWindow(dlg, SW_HIDE);
    else
      DestroyWindow(dlg);
    // Either way, the dialog's deactivation comes before main's activation, and main ends active.
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(Trace({WM_ACTIVATE}), (std::vector<std::string>{"dlg:activate", "main:activate"}));
    // The hidden dialog is destroyed after the trace check, so its messages don't count and the
    // next pass starts with main alone.
    if (how == 0) DestroyWindow(dlg);
  }
}

// Each case opens a dialog and runs a nested modal loop from inside main's handler, ending it a
// different way; the loop must still deliver posted messages, run timers on the virtual clock and
// return the right result.
TEST_F(WmTest, ModalLoopsInsideHandlersStillDeliverPostedMessagesAndTimers) {
  HWND main = Make("main", nullptr, {0, 0, 480, 800}, 0);
  // inside arranges how the nested loop ends; result is what PalRunModalLoop must return;
  // quitLeftForOuterLoop says whether a WM_QUIT must remain queued after it.
  struct Case {
    const char* what;
    std::function<void(HWND dlg)> inside;  // runs before the nested loop starts
    INT_PTR result;
    bool quitLeftForOuterLoop;
  } cases[] = {
      {"ended by its timer",
       [](HWND dlg) { SetTimer(dlg, 2000, 2000, nullptr); },
       2, false},
      {"ended from a posted message",
       [](HWND dlg) { PostMessage(dlg, WM_USER + 20, 0, 0); },
       7, false},
      {"its window destroyed",
       [](HWND dlg) { PostMessage(dlg, WM_USER + 21, 0, 0); },
       -1, false},
      {"quit", [](HWND) { PostQuitMessage(4); }, -1, true},
  };
  // Handlers keyed by the title "dlg" apply to the dialog created anew in each case.
  On("dlg", WM_TIMER, [](HWND h, WPARAM id, LPARAM, LRESULT*) {
    // Only timer 2000, set by the first case, ends the dialog, with result 2.
    if (id == 2000) EndDialog(h, 2);
    return true;
  });
  On("dlg", WM_USER + 20, [](HWND h, WPARAM, LPARAM, LRESULT*) {
    EndDialog(h, 7);
    return true;
  });
  // Destroys the dialog instead of ending it; the loop must still return, with -1.
  On("dlg", WM_USER + 21, [](HWND h, WPARAM, LPARAM, LRESULT*) {
    DestroyWindow(h);
    return true;
  });
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    INT_PTR result = 99;
    bool quit = false;
    WPARAM quitCode = 0;
    uint64_t started = PalNowMs();
    // Re-registering replaces the previous case's handler; it captures this iteration's locals by
    // reference, which are still alive because it only runs during the Pump below.
    On("main", WM_USER + 10, [&](HWND, WPARAM, LPARAM, LRESULT*) {
      HWND dlg = CreateWindowEx(0, u"WmTestWindow", u"dlg", WS_POPUP | WS_VISIBLE, 14, 180, 452, 318, main,
                                nullptr, nullptr, nullptr);
      // main stays disabled while the nested loop runs and is enabled again after it.
      EnableWindow(main, FALSE);
      PostMessage(main, WM_USER + 11, 0, 0);  // handled inside the nested loop
      c.inside(dlg);
      result = PalRunModalLoop(dlg, nullptr, nullptr);
      MSG m;
      // In the quit case the nested loop is expected to leave the WM_QUIT with code 4 queued;
      // removing it here records whether it was there and its code.
      quit = PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && m.message == WM_QUIT;
      quitCode = quit ? m.wParam : 0;
      EnableWindow(main, TRUE);
      if (IsWindow(dlg)) DestroyWindow(dlg);
      return true;
    });
    log.clear();
    PostMessage(main, WM_USER + 10, 0, 0);
    Pump();
    EXPECT_EQ(result, c.result);
    auto t = Trace({WM_USER + 11});
    // WM_USER + 11 must be delivered exactly once, whichever way the nested loop ended.
    EXPECT_EQ(t.size(), 1u);
    if (std::string(c.what) == "ended by its timer") {
      // The clock is virtual, so the timer case must advance it by exactly the timer's 2000 ms.
      EXPECT_EQ(PalNowMs() - started, 2000u);
    }
    EXPECT_EQ(quit, c.quitLeftForOuterLoop);
    if (quit) {
      EXPECT_EQ(quitCode, 4u);
    }
  }
}

// While main is disabled, a tap on it reaches no window, and a tap on its pop-up reaches only the
// pop-up, with no activation change.
TEST_F(WmTest, TapsOnADisabledOwnerReachNothing) {
  HWND main = Make("main", nullptr, {0, 0, 480, 800}, 0);
  // An owned pop-up over the disabled main window, covering screen rows 180 to 497.
  Make("dlg", main, {14, 180, 466, 498}, 0, WS_POPUP | WS_VISIBLE);
  EnableWindow(main, FALSE);
  Pump();
  log.clear();
  // (5, 5) falls on main and must produce no message; (20, 200) falls on the dialog.
  Pen(PalInputKind::PenDown, 5, 5);
  Pen(PalInputKind::PenUp, 5, 5);
  Pen(PalInputKind::PenDown, 20, 200);
  Pen(PalInputKind::PenUp, 20, 200);
  Pump();
  EXPECT_EQ(Trace({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_ACTIVATE}), (std::vector<std::string>{"dlg:down", "dlg:up"}));
}

// Makes the same portrait request from four display sizes; only a call that actually rotates may
// broadcast WM_SETTINGCHANGE, and only to top-level windows.
TEST_F(WmTest, TheDisplayModeCallBroadcastsOnlyARealChangeToTopLevelWindows) {
  HWND main = Make("main", nullptr, {0, 0, 480, 800}, 0);
  Make("child", main, {0, 0, 10, 10}, 0);
  DEVMODE portrait{};
  portrait.dmSize = 192;
  portrait.dmFields = DM_ORIENTATION | DM_DISPLAYORIENTATION;
  portrait.dmOrientation = DMORIENT_PORTRAIT;
  portrait.dmDisplayOrientation = DMDO_DEFAULT;
  struct Case {
    int width, height;  // before the call
    int changes;        // broadcasts expected
  } cases[] = {{480, 800, 0}, {800, 480, 1}, {640, 480, 1}, {480, 640, 0}};
  for (auto& c : cases) {
    PalSetDisplaySize(c.width, c.height);
    log.clear();
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &portrait, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(Trace({WM_SETTINGCHANGE}).size(), size_t(c.changes));
    // Only main gets the broadcast; its child does not.
    for (auto& e : Trace({WM_SETTINGCHANGE})) EXPECT_EQ(e, "main:settingchange");
    // Whatever the starting size, the screen is portrait afterwards.
    EXPECT_LT(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  }
  // Restores the fixture's 480 x 800 display for the tests that follow.
  PalSetDisplaySize(480, 800);
}

}  // namespace

namespace {

// FindWindow must match only top-level windows, by class name in any letter case and by whole
// title.
TEST_F(WmTest, FindWindowLooksAtTopLevelWindowsByClassAndName) {
  // The static initializer registers the class once per process, however often the test runs.
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"SipWndClass";
    return RegisterClass(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  HWND main = Make("main", nullptr, {0, 0, 480, 800}, 0);
  // No window of the class exists yet.
  EXPECT_EQ(FindWindow(u"SipWndClass", nullptr), nullptr);
  // A child or a message-only window of that class is not found; a top-level one is, by any case.
  CreateWindowEx(0, u"SipWndClass", u"", WS_CHILD, 0, 0, 1, 1, main, nullptr, nullptr, nullptr);
  // HWND_MESSAGE as parent makes a message-only window.
  HWND hidden = CreateWindowEx(0, u"SipWndClass", u"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
  EXPECT_EQ(FindWindow(u"SipWndClass", nullptr), nullptr);
  HWND sip = CreateWindowEx(0, u"SipWndClass", u"sip", WS_POPUP, 0, 760, 480, 40, nullptr, nullptr, nullptr, nullptr);
  // The class name is given all in lower case here.
  EXPECT_EQ(FindWindow(u"sipwndclass", nullptr), sip);
  EXPECT_EQ(FindWindow(nullptr, u"sip"), sip);
  EXPECT_EQ(FindWindow(u"SipWndClass", u"other"), nullptr);
  EXPECT_EQ(FindWindow(u"MS_SIPBUTTON", nullptr), nullptr);
  // Names are compared whole, however long: neither a prefix nor the full long name goes astray.
  const std::u16string longName(600, u'n');
  HWND named = CreateWindowEx(0, u"SipWndClass", longName.c_str(), WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // A 511-character prefix of the 600-character title must not match; the full title must.
  EXPECT_EQ(FindWindow(nullptr, longName.substr(0, 511).c_str()), nullptr);
  EXPECT_EQ(FindWindow(nullptr, longName.c_str()), named);
  DestroyWindow(named);
  DestroyWindow(hidden);
  DestroyWindow(sip);
}

}  // namespace
