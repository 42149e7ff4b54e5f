// CWnd and message maps: typed dispatch, binding of objects to windows, and destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pal/afxwin.h"
#include "pal/format.h"
#include "pal/wstr.h"

namespace {

// Both ids lie above WM_APP, in the range left to applications, and reach CRecorder only through
// its ON_MESSAGE entries.
constexpr UINT WM_TEST_DOUBLE = WM_APP + 1;
constexpr UINT WM_TEST_SELFDESTRUCT = WM_APP + 2;

// Turns a window into the text that log lines are compared against: its caption, or "null" for no
// window. A count of zero or less from GetWindowText gives an empty string rather than a bad
// length.
std::string Name(CWnd* w) {
  if (w == nullptr) return "null";
  WCHAR buf[64];
  int n = w->GetWindowText(buf, 64);
  return WStrToUtf8(std::u16string(buf, n > 0 ? n : 0));
}

// Records every typed handler call with its unpacked arguments.
class CRecorder : public CWnd {
 public:
  // One formatted line per handler call, in call order. Tests clear it after creation so that only
  // the messages they send are compared.
  std::vector<std::string> calls;
  // The client rectangle as read from inside OnCreate. It shows that the object already owned its
  // handle and the window had its final size at that point.
  RECT clientAtCreate{};
  // Returned from OnCreate. The test that sets it to -1 expects Create to fail.
  int createResult = 0;

  // Makes a popup when there is no parent and a visible child otherwise, always with control id 7,
  // which the binding test reads back through GetDlgCtrlID.
  BOOL Make(CWnd* parent, LPCTSTR name, const RECT& rect) {
    return Create(AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), name, parent ? WS_CHILD | WS_VISIBLE : WS_POPUP,
                  rect, parent, 7);
  }

 protected:
  // The format attribute names argument 2, because argument 1 is the implicit this. vsnprintf
  // truncates a line longer than 159 characters to fit the 160-byte buffer.
  void Log(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    char buf[160];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    calls.emplace_back(buf);
  }
  // Logs the name from the CREATESTRUCT rather than GetWindowText, so the log shows what Create
  // was given. Its return value decides whether creation goes on.
  int OnCreate(LPCREATESTRUCT cs) {
    GetClientRect(&clientAtCreate);
    Log("create %s", WStrToUtf8(cs->lpszName).c_str());
    return createResult;
  }
  void OnDestroy() { Log("destroy"); }
  // The tests expect state from the low word of wParam, minimized from the high word, and other
  // resolved from lParam. An lParam of 0 therefore logs "null".
  void OnActivate(UINT state, CWnd* other, BOOL minimized) { Log("activate %u %s %d", state, Name(other).c_str(), minimized); }
  // section arrives as a pointer in lParam and may be null, which WM_SETTINGCHANGE with lParam 0
  // exercises.
  void OnSettingChange(UINT flags, LPCTSTR section) {
    Log("setting %u %s", flags, section ? WStrToUtf8(section).c_str() : "null");
  }
  void OnSize(UINT type, int cx, int cy) { Log("size %u %d %d", type, cx, cy); }
  void OnTimer(UINT_PTR id) { Log("timer %lu", static_cast<unsigned long>(id)); }
  void OnLButtonDown(UINT flags, CPoint p) { Log("down %u %d %d", flags, p.x, p.y); }
  void OnLButtonUp(UINT flags, CPoint p) { Log("up %u %d %d", flags, p.x, p.y); }
  void OnMouseMove(UINT flags, CPoint p) { Log("move %u %d %d", flags, p.x, p.y); }
  void OnKeyDown(UINT key, UINT repeat, UINT flags) { Log("keydown %u %u %u", key, repeat, flags); }
  void OnKeyUp(UINT key, UINT repeat, UINT flags) { Log("keyup %u %u %u", key, repeat, flags); }
  void OnSetFocus(CWnd* old) { Log("setfocus %s", Name(old).c_str()); }
  void OnKillFocus(CWnd* next) { Log("killfocus %s", Name(next).c_str()); }
  // Raw handler: its LRESULT is what SendMessage returns to the sender. For example, wParam 9 and
  // lParam 21 log "double 9" and return 42.
  LRESULT OnDouble(WPARAM w, LPARAM l) {
    Log("double %lu", static_cast<unsigned long>(w));
    return l * 2;
  }
  // The expected log "destroy", "postncdestroy", "after destroy 0" shows that DestroyWindow runs
  // both teardown handlers before it returns. The sender still receives 5.
  LRESULT OnSelfDestruct(WPARAM, LPARAM) {
    DestroyWindow();
    // The window is gone under the handler: the default processing must do nothing, quietly.
    Log("after destroy %ld", static_cast<long>(Default()));
    return 5;
  }
  // Only records the last teardown step; the tests expect it right after "destroy".
  void PostNcDestroy() override { Log("postncdestroy"); }

  DECLARE_MESSAGE_MAP()
};

// Each ON_WM_ entry routes a message to the typed handler of the matching name. A message listed
// nowhere goes to the default processing, as the WM_APP + 99 check shows.
BEGIN_MESSAGE_MAP(CRecorder, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_ACTIVATE()
  ON_WM_SETTINGCHANGE()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_MESSAGE(WM_TEST_DOUBLE, &CRecorder::OnDouble)
  ON_MESSAGE(WM_TEST_SELFDESTRUCT, &CRecorder::OnSelfDestruct)
END_MESSAGE_MAP()

// A derived class handles WM_TIMER itself and leaves everything else to its base's map.
class CDerived : public CRecorder {
 protected:
  // Hides CRecorder::OnTimer. The derived map's ON_WM_TIMER entry binds this one.
  void OnTimer(UINT_PTR id) { Log("derived timer %lu", static_cast<unsigned long>(id)); }
  DECLARE_MESSAGE_MAP()
};

// CRecorder is named as the base, so lookup tries this single entry first and then falls back to
// CRecorder's map for WM_SIZE and the rest.
BEGIN_MESSAGE_MAP(CDerived, CRecorder)
  ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(MessageMap, DispatchesToTypedHandlersWithUnpackedArguments) {
  // A second window whose handle is sent in lParam or wParam, so handlers taking a CWnd* can be
  // checked to resolve it back to the object captioned "other".
  CRecorder other;
  ASSERT_TRUE(other.Make(nullptr, u"other", CRect(0, 0, 10, 10)));
  CRecorder w;
  ASSERT_TRUE(w.Make(nullptr, u"rec", CRect(0, 0, 100, 50)));
  // Creation logged "create rec"; it is cleared so that only dispatched messages count.
  w.calls.clear();
  HWND h = w.m_hWnd;
  LPARAM otherL = reinterpret_cast<LPARAM>(other.m_hWnd);
  // Its address travels in lParam, and the handler reads it back as the section name.
  static const WCHAR kSection[] = u"intl";
  // One message per row: what is sent, the single log line expected, and the LRESULT the sender
  // gets (0 for void handlers). The key rows show how lParam is split: MAKELPARAM(1, 0x1C) gives
  // repeat 1 and flags 28, and 0xC03E gives flags 49214. A low word of static_cast<WORD>(-5) is
  // 0xFFFB, which comes back as x = -5.
  struct Row {
    UINT msg;
    WPARAM w;
    LPARAM l;
    const char* expected;
    LRESULT result;
  } rows[] = {
      {WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(480, 800), "size 1 480 800", 0},
      {WM_TIMER, 2000, 0, "timer 2000", 0},
      // Pen points are signed 16-bit client coordinates.
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-5), 20), "down 1 -5 20", 0},
      {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, static_cast<WORD>(-1)), "move 1 300 -1", 0},
      {WM_LBUTTONUP, 0, MAKELPARAM(12, 13), "up 0 12 13", 0},
      {WM_KEYDOWN, VK_RETURN, MAKELPARAM(1, 0x1C), "keydown 13 1 28", 0},
      {WM_KEYUP, VK_F4, MAKELPARAM(1, 0xC03E), "keyup 115 1 49214", 0},
      {WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), otherL, "activate 1 other 0", 0},
      {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0, "activate 0 null 1", 0},
      {WM_SETTINGCHANGE, 224, reinterpret_cast<LPARAM>(kSection), "setting 224 intl", 0},
      {WM_SETTINGCHANGE, 0, 0, "setting 0 null", 0},
      {WM_SETFOCUS, reinterpret_cast<WPARAM>(other.m_hWnd), 0, "setfocus other", 0},
      {WM_KILLFOCUS, 0, 0, "killfocus null", 0},
      {WM_TEST_DOUBLE, 9, 21, "double 9", 42},
  };
  // The ASSERT on size stops a row before calls[0] is read when no handler, or more than one, ran.
  // Streaming r.expected names the failing row.
  for (const Row& r : rows) {
    w.calls.clear();
    LRESULT got = ::SendMessage(h, r.msg, r.w, r.l);
    ASSERT_EQ(w.calls.size(), 1u) << r.expected;
    EXPECT_EQ(w.calls[0], r.expected);
    EXPECT_EQ(got, r.result) << r.expected;
  }
  w.calls.clear();
  // WM_APP + 99 is in no map, so the default processing answers it with 0 and no handler logs
  // anything.
  EXPECT_EQ(::SendMessage(h, WM_APP + 99, 1, 2), 0) << "a message outside the map gets the default processing";
  EXPECT_TRUE(w.calls.empty());
}

TEST(MessageMap, DerivedEntriesComeFirstAndBaseEntriesStillApply) {
  CDerived w;
  ASSERT_TRUE(w.Make(nullptr, u"derived", CRect(0, 0, 10, 10)));
  w.calls.clear();
  ::SendMessage(w.m_hWnd, WM_TIMER, 3, 0);
  ::SendMessage(w.m_hWnd, WM_SIZE, 0, MAKELPARAM(4, 5));
  // WM_TIMER hits CDerived's entry. WM_SIZE, absent there, falls through to CRecorder's entry,
  // with cx 4 and cy 5 taken from the low and high words.
  EXPECT_EQ(w.calls, (std::vector<std::string>{"derived timer 3", "size 0 4 5"}));
}

TEST(CWndBinding, CreateBindsBeforeOnCreateWithTheFinalSize) {
  CRecorder parent;
  ASSERT_TRUE(parent.Make(nullptr, u"parent", CRect(10, 20, 210, 320)));
  CRecorder child;
  // The rectangle is in the parent's client coordinates.
  ASSERT_TRUE(child.Make(&parent, u"child", CRect(5, 6, 105, 56)));
  // OnCreate runs inside Create and logs before any other recorded handler.
  EXPECT_EQ(child.calls.front(), "create child");
  // A 100 by 50 size, from (5,6,105,56), was already in place when OnCreate called GetClientRect
  // through the object.
  EXPECT_EQ(CRect(child.clientAtCreate), CRect(0, 0, 100, 50));
  // The handle is bound to this very object, not to a fresh wrapper.
  EXPECT_EQ(CWnd::FromHandle(child.m_hWnd), &child);
  EXPECT_EQ(child.GetParent(), &parent);
  EXPECT_EQ(child.GetDlgCtrlID(), 7);
  CRect screen;
  child.GetWindowRect(&screen);
  // The parent's origin (10,20) plus the child's offset (5,6) gives (15,26), and the 100 by 50
  // size gives (115,76).
  EXPECT_EQ(screen, CRect(15, 26, 115, 76));

  // A rectangle read as a size that comes out negative is clamped, not refused.
  CRecorder odd;
  // Right 97 is below left 192 and bottom 97 is below top 326, giving a width of -95 and a height
  // of -229. Both become 0 instead of Create failing.
  ASSERT_TRUE(odd.Make(&parent, u"odd", CRect(192, 326, 97, 97)));
  CRect r;
  odd.GetClientRect(&r);
  EXPECT_EQ(r, CRect(0, 0, 0, 0));
}

TEST(CWndBinding, OnCreateFailingMakesCreateFailAndLeavesTheObjectWithoutWindow) {
  CRecorder w;
  w.createResult = -1;
  // OnCreate's -1 is turned into a FALSE from Create.
  EXPECT_FALSE(w.Make(nullptr, u"refused", CRect(0, 0, 10, 10)));
  // No handle stays bound to the object after the refused creation.
  EXPECT_EQ(w.m_hWnd, nullptr);
  // OnCreate still ran once, with the requested name.
  EXPECT_EQ(w.calls.front(), "create refused");
}

TEST(CWndBinding, AnObjectWithoutWindowIsInert) {
  CWnd w;
  // Prefilled with non-zero values so that zeroing by GetClientRect can be seen.
  CRect r(1, 2, 3, 4);
  w.GetClientRect(&r);
  EXPECT_EQ(r, CRect(0, 0, 0, 0));
  // Each call on an unbound object returns its failure value (0, FALSE or null) instead of acting.
  EXPECT_EQ(w.SendMessage(WM_TIMER, 1, 0), 0);
  EXPECT_FALSE(w.PostMessage(WM_TIMER, 1, 0));
  EXPECT_FALSE(w.DestroyWindow());
  EXPECT_EQ(w.SetTimer(1, 10), 0u);
  EXPECT_EQ(w.GetDC(), nullptr);
  EXPECT_EQ(w.GetParent(), nullptr);
  EXPECT_EQ(w.Default(), 0);
}

TEST(CWndBinding, FromHandleOfAForeignWindowGivesOneLastingStandIn) {
  WNDCLASS wc{};
  // DefWindowProc as the procedure means the window is not made through CWnd, so no object is
  // bound to it.
  wc.lpfnWndProc = &DefWindowProc;
  wc.lpszClassName = u"ForeignForFromHandle";
  RegisterClass(&wc);
  HWND foreign = CreateWindowEx(0, u"ForeignForFromHandle", u"f", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_NE(foreign, nullptr);
  // FromHandle builds a CWnd wrapping the handle.
  CWnd* a = CWnd::FromHandle(foreign);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_hWnd, foreign);
  // A second lookup returns the same pointer, not a new wrapper.
  EXPECT_EQ(CWnd::FromHandle(foreign), a);
  // FromHandlePermanent finds only objects bound by creation, so it gives null here.
  EXPECT_EQ(CWnd::FromHandlePermanent(foreign), nullptr);
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  DestroyWindow(foreign);
  // The wrapper is still a valid object after DestroyWindow.
  EXPECT_EQ(a->SendMessage(WM_TIMER, 1, 0), 0) << "the stand-in outlives its window and fails softly";
}

TEST(CWndDestroy, WindowDestroyedFirstThenObjectDeletedDestroysNothingTwice) {
  // The parent lives on the heap so that it can be deleted after its window is gone, while
  // embedded lives on until the end of the test.
  auto* parent = new CRecorder;
  ASSERT_TRUE(parent->Make(nullptr, u"parent", CRect(0, 0, 100, 100)));
  CRecorder embedded;  // like a control held by value in its owner
  ASSERT_TRUE(embedded.Make(parent, u"embedded", CRect(0, 0, 10, 10)));
  HWND eh = embedded.m_hWnd;
  embedded.calls.clear();
  parent->DestroyWindow();  // children go with their parent
  EXPECT_EQ(embedded.m_hWnd, nullptr) << "the object let go of its window";
  EXPECT_FALSE(IsWindow(eh));
  // Children get their own teardown, OnDestroy before PostNcDestroy, during the parent's
  // DestroyWindow.
  EXPECT_EQ(embedded.calls, (std::vector<std::string>{"destroy", "postncdestroy"}));
  delete parent;  // and then the owner's destructor runs: nothing to destroy any more
}

TEST(CWndDestroy, DeletingAnObjectWithALiveWindowDestroysTheWindow) {
  auto* w = new CRecorder;
  ASSERT_TRUE(w->Make(nullptr, u"doomed", CRect(0, 0, 10, 10)));
  HWND h = w->m_hWnd;
  // The destructor takes the live window down with it.
  delete w;
  EXPECT_FALSE(IsWindow(h));
  // The binding is removed too, so the stale handle cannot lead back to freed memory.
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

TEST(CWndDestroy, DestroyedInsideItsOwnHandlerThenDefaultIsHarmless) {
  CRecorder w;
  ASSERT_TRUE(w.Make(nullptr, u"self", CRect(0, 0, 10, 10)));
  w.calls.clear();
  HWND h = w.m_hWnd;
  // The handler's 5 still reaches the sender after its window died inside it.
  EXPECT_EQ(::SendMessage(h, WM_TEST_SELFDESTRUCT, 0, 0), 5);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"destroy", "postncdestroy", "after destroy 0"}));
  // OnDouble would have returned 2 and logged; neither happens.
  EXPECT_EQ(::SendMessage(h, WM_TEST_DOUBLE, 1, 1), 0) << "messages to the dead handle are dropped";
}

TEST(AfxRegisterWndClass, SameAttributesGiveTheSameClass) {
  LPCTSTR a = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
  LPCTSTR b = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
  LPCTSTR c = AfxRegisterWndClass(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(c, nullptr);
  // Equal styles give names equal by content, compared with WStrCmp rather than by pointer.
  EXPECT_EQ(WStrCmp(a, b), 0);
  // Another style gives another class name.
  EXPECT_NE(WStrCmp(a, c), 0);
  WNDCLASS wc{};
  // A null instance still finds the registered class.
  ASSERT_TRUE(GetClassInfo(nullptr, a, &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
  // No background brush is registered with the class.
  EXPECT_EQ(wc.hbrBackground, nullptr);
}

TEST(DrawingWrappers, MemoryDCDrawsIntoASelectedBitmapAndPutsThePreviousObjectsBack) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap bmp;
  // Four by three pixels, made to match the memory DC.
  ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 4, 3));
  BITMAP info{};
  ASSERT_GT(bmp.GetBitmap(&info), 0);
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmHeight, 3);

  CBitmap* oldBitmap = dc.SelectObject(&bmp);
  ASSERT_NE(oldBitmap, nullptr) << "the DC's own 1 x 1 bitmap comes back as a wrapper";
  // x 1, y 1, width 2, height 1 covers pixels (1,1) and (2,1). (0,0) lies outside and reads black.
  dc.FillSolidRect(1, 1, 2, 1, RGB(250, 221, 191));
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(2, 1), RGB(250, 221, 191));

  LOGFONT lf{};
  lf.lfHeight = 20;
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  CFont* oldFont = dc.SelectObject(&font);
  ASSERT_NE(oldFont, nullptr);
  // A positive extent shows that the selected 20-high font is in use.
  EXPECT_GT(dc.GetTextExtent(u"Zorv", 4).cx, 0);

  // Restored in reverse order of selection, font first and then bitmap.
  dc.SelectObject(oldFont);
  dc.SelectObject(oldBitmap);
  // Restoring puts the exact previous handles back into the DC.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), static_cast<HGDIOBJ>(oldBitmap->m_hObject));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), static_cast<HGDIOBJ>(oldFont->m_hObject));
  // The wrappers of the objects that were selected before do not own them.
  HGDIOBJ systemFont = oldFont->m_hObject;
  // The DC goes before the objects it held; the checks below show both still exist.
  dc.DeleteDC();
  EXPECT_NE(GetObjectType(systemFont), 0u);
  EXPECT_NE(GetObjectType(bmp.m_hObject), 0u) << "the bitmap stays with its wrapper";
}

}  // namespace
