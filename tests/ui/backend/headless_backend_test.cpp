// The headless backend and the choice of backend.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "pal/backend.h"

namespace {

// A zero timeout makes poll a non-blocking check; the result is true only when the one descriptor
// reports POLLIN.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

// The cast relies on "headless" producing a PalHeadlessBackend, which gives the tests Screen,
// Inject and PresentCount.
std::unique_ptr<PalHeadlessBackend> OpenHeadless(int w, int h) {
  std::unique_ptr<PalBackend> b = PalCreateBackend("headless");
  EXPECT_NE(b, nullptr);
  EXPECT_TRUE(b->Open(w, h));
  return std::unique_ptr<PalHeadlessBackend>(static_cast<PalHeadlessBackend*>(b.release()));
}

// Restores one environment variable when the test ends.
class EnvVar {
 public:
  // Records whether the variable existed, and its value, before any test change.
  explicit EnvVar(const char* name) : name_(name) {
    const char* v = std::getenv(name);
    had_ = v != nullptr;
    if (had_) old_ = v;
  }
  // Puts the saved value back, or unsets a variable that was absent, so one test's settings do not
  // reach the next.
  ~EnvVar() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }
  // Null unsets the variable, which differs from setting it to the empty string; the choice cases
  // rely on that difference.
  void Set(const char* v) {
    if (v) setenv(name_, v, 1);
    else unsetenv(name_);
  }

 private:
  // Held as a pointer, not copied, so the name must outlive the object; string literals do.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(HeadlessBackend, PresentKeepsTheScreenOpaqueAndRejectsOtherSizes) {
  auto b = OpenHeadless(4, 3);
  ASSERT_NE(b->Screen(), nullptr);
  // Before any Present the screen is opaque black.
  EXPECT_EQ(b->Screen()[0], 0xFF000000u) << "black before the first screen";
  // A screen with a wider stride and an alpha of zero (never painted) still shows opaque.
  std::vector<uint32_t> px(6 * 3, 0x00123456u);
  // Source row 1, column 2 lands at screen index 1 * 4 + 2.
  px[1 * 6 + 2] = 0x80ABCDEFu;
  px[0 * 6 + 5] = 0xFFFFFFFFu;  // beyond the width: not shown
  // The alpha is forced to 0xFF: 0x00123456 shows as 0xFF123456, and 0x80ABCDEF as 0xFFABCDEF.
  b->Present(px.data(), 4, 3, 6);
  EXPECT_EQ(b->PresentCount(), 1u);
  EXPECT_EQ(b->Screen()[0], 0xFF123456u);
  EXPECT_EQ(b->Screen()[1 * 4 + 2], 0xFFABCDEFu);
  // Screen index 3 is row 0, column 3, still 0x00123456 from the source. The 0xFFFFFFFF at source
  // column 5 was never copied.
  EXPECT_EQ(b->Screen()[3], 0xFF123456u);

  std::vector<uint32_t> other(5 * 3, 0xFFFFFFFFu);
  // Rejected, with a width of 5 on a 4-wide screen.
  b->Present(other.data(), 5, 3, 5);  // wrong size
  b->Present(px.data(), 4, 3, 3);     // stride shorter than a row
  // Neither rejected call counted or changed the screen.
  EXPECT_EQ(b->PresentCount(), 1u);
  EXPECT_EQ(b->Screen()[0], 0xFF123456u);
}

// Only the named rows of the image shown last are taken again; any other image (or the first one
// after opening) is taken whole.
TEST(HeadlessBackend, PresentRowsTakesOnlyTheChangedRowsOfTheImageShownLast) {
  // The last two arguments form a half-open row range: (1, 2) copies row 1 only, which is screen
  // indices 2 and 3 at width 2.
  auto b = OpenHeadless(2, 3);
  std::vector<uint32_t> a(2 * 3, 0x00000001u), other(2 * 3, 0x00000002u);
  // The first image after Open is copied whole, whatever rows are named.
  b->PresentRows(a.data(), 2, 3, 2, 1, 2);  // nothing shown yet: all of it
  EXPECT_EQ(b->Screen()[0], 0xFF000001u);
  EXPECT_EQ(b->Screen()[5], 0xFF000001u);
  // assign at the same size keeps a.data() where it was, so the backend sees the image it showed
  // last.
  a.assign(a.size(), 0x00000003u);  // the same image, every row changed
  b->PresentRows(a.data(), 2, 3, 2, 1, 2);
  EXPECT_EQ(b->Screen()[0], 0xFF000001u) << "row 0 was not named";
  EXPECT_EQ(b->Screen()[3], 0xFF000003u);
  EXPECT_EQ(b->Screen()[4], 0xFF000001u) << "row 2 was not named";
  // -5 and 100 are clamped to rows 0 to 3, which covers every row.
  b->PresentRows(a.data(), 2, 3, 2, -5, 100);  // clamped to the screen
  EXPECT_EQ(b->Screen()[0], 0xFF000003u);
  EXPECT_EQ(b->Screen()[5], 0xFF000003u);
  // Another pointer means another image, which is taken whole even though the range (0, 0) is
  // empty.
  b->PresentRows(other.data(), 2, 3, 2, 0, 0);  // another image
  EXPECT_EQ(b->Screen()[5], 0xFF000002u);
  b->PresentRows(a.data(), 2, 3, 2, 0, 0);  // back to the first: shown whole
  EXPECT_EQ(b->Screen()[5], 0xFF000003u);
  b->Close();
  ASSERT_TRUE(b->Open(2, 3));
  b->PresentRows(a.data(), 2, 3, 2, 0, 0);  // opened afresh: shown whole
  EXPECT_EQ(b->Screen()[5], 0xFF000003u);
  // The count starts again at Open; only the one present since reopening counts.
  EXPECT_EQ(b->PresentCount(), 1u);
}

// The screen memory is what Screen() shows: presenting it copies nothing and keeps its generation;
// other pixels presented, or opening afresh, give a generation never seen before.
TEST(HeadlessBackend, ScreenMemoryIsPresentedInPlaceAndNamesWhatItHolds) {
  auto b = OpenHeadless(2, 2);
  auto c = OpenHeadless(2, 2);
  uint64_t first = 0, again = 0, otherBackend = 0;
  // Returns the screen's own pixels and writes a non-zero generation for what they hold.
  uint32_t* m = b->ScreenMemory(&first);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m, b->Screen());
  c->ScreenMemory(&otherBackend);
  EXPECT_NE(first, 0u);
  // Two backends never share a generation.
  EXPECT_NE(first, otherBackend);

  std::fill(m, m + 4, 0xFF112233u);
  // Presenting the screen memory itself still counts as one present.
  b->PresentRows(m, 2, 2, 2, 0, 2);
  EXPECT_EQ(b->PresentCount(), 1u);
  EXPECT_EQ(b->Screen()[3], 0xFF112233u);
  b->ScreenMemory(&again);
  EXPECT_EQ(again, first) << "composed in place: the memory still holds it";

  const std::vector<uint32_t> other(4, 0x00445566u);
  // A foreign buffer is copied with its alpha forced, and the generation changes.
  b->Present(other.data(), 2, 2, 2);
  EXPECT_EQ(b->Screen()[0], 0xFF445566u);
  uint64_t afterOther = 0;
  b->ScreenMemory(&afterOther);
  EXPECT_NE(afterOther, first);
  EXPECT_NE(afterOther, otherBackend);

  b->Close();
  uint64_t closed = 7;
  // A closed backend has no screen memory.
  EXPECT_EQ(b->ScreenMemory(&closed), nullptr);
  ASSERT_TRUE(b->Open(2, 2));
  uint64_t reopened = 0;
  b->ScreenMemory(&reopened);
  // Reopening yields a generation never used before, not a reused one.
  EXPECT_NE(reopened, afterOther);
  EXPECT_NE(reopened, first);
}

TEST(HeadlessBackend, InjectedInputMakesTheDescriptorReadableUntilDrained) {
  auto b = OpenHeadless(480, 800);
  const int fd = b->InputFd();
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(Readable(fd));
  // Fields are kind, x, y and vk. A negative y is kept as given.
  b->Inject({PalInputKind::PenDown, 10, -5, 0});
  b->Inject({PalInputKind::KeyUp, 0, 0, kPalVkF4});
  // Any queued input makes the descriptor readable.
  EXPECT_TRUE(Readable(fd));
  EXPECT_EQ(b->PendingInput(), 2u);

  PalInputEvent ev;
  ASSERT_TRUE(b->PollInput(&ev));
  EXPECT_EQ(ev.kind, PalInputKind::PenDown);
  EXPECT_EQ(ev.x, 10);
  EXPECT_EQ(ev.y, -5);
  ASSERT_TRUE(b->PollInput(&ev));
  EXPECT_EQ(ev.kind, PalInputKind::KeyUp);
  // kPalVkF4 has the value 115.
  EXPECT_EQ(ev.vk, 115u);
  EXPECT_TRUE(Readable(fd)) << "still readable until PollInput finds the queue empty";
  // Only a poll that finds the queue empty clears readiness.
  EXPECT_FALSE(b->PollInput(&ev));
  EXPECT_FALSE(Readable(fd));
}

TEST(HeadlessBackend, WaitEndsOnInputWakeOrTimeout) {
  auto b = OpenHeadless(8, 8);
  // A timeout of 0 returns at once.
  EXPECT_FALSE(b->WaitInput(0));
  EXPECT_FALSE(b->WaitInput(5)) << "times out";

  // The wake may land before WaitInput(-1) starts. The wait must still end, or this test would
  // hang.
  std::thread waker([&] { b->Wake(); });
  EXPECT_FALSE(b->WaitInput(-1)) << "a wake-up ends the wait without input";
  waker.join();

  std::thread injector([&] { b->Inject({PalInputKind::PenUp, 1, 2, 0}); });
  // Input ends the wait with true, where a wake gives false.
  EXPECT_TRUE(b->WaitInput(-1));
  injector.join();
}

TEST(HeadlessBackend, OpenRulesAndClosedState) {
  std::unique_ptr<PalBackend> b = PalCreateBackend("headless");
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->Name(), "headless");
  EXPECT_FALSE(b->IsOpen());
  // A closed backend has no descriptor.
  EXPECT_EQ(b->InputFd(), -1);
  // A zero or negative size is refused.
  EXPECT_FALSE(b->Open(0, 800));
  EXPECT_FALSE(b->Open(480, -1));
  ASSERT_TRUE(b->Open(480, 800));
  EXPECT_FALSE(b->Open(480, 800)) << "opening twice fails";
  EXPECT_EQ(b->Width(), 480);
  EXPECT_EQ(b->Height(), 800);
  b->Close();
  // A second Close is harmless.
  b->Close();
  EXPECT_FALSE(b->IsOpen());
  PalInputEvent ev;
  EXPECT_FALSE(b->PollInput(&ev));
  static_cast<PalHeadlessBackend*>(b.get())->Inject({PalInputKind::PenDown, 0, 0, 0});
  EXPECT_FALSE(b->PollInput(&ev)) << "input to a closed backend is dropped";
}

TEST(BackendChoice, ByNameAndByEnvironment) {
  // An unknown or null name creates nothing.
  EXPECT_EQ(PalCreateBackend("svga"), nullptr);
  EXPECT_EQ(PalCreateBackend(nullptr), nullptr);
  EXPECT_NE(PalCreateBackend("sdl"), nullptr);

  // All three variables are restored when the test ends.
  EnvVar chosen("ZORV_BACKEND"), display("DISPLAY"), wayland("WAYLAND_DISPLAY");
  struct Case {
    const char* backend;
    const char* display;
    const char* wayland;
    const char* expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, "headless"},
      {nullptr, ":0", nullptr, "sdl"},
      {nullptr, nullptr, "wayland-0", "sdl"},
      {nullptr, "", "", "headless"},
      {"headless", ":0", nullptr, "headless"},
      {"sdl", nullptr, nullptr, "sdl"},
  };
  // ZORV_BACKEND, when set, wins. Otherwise a non-empty DISPLAY or WAYLAND_DISPLAY picks "sdl",
  // and empty strings count as unset, giving "headless".
  for (const Case& c : cases) {
    chosen.Set(c.backend);
    display.Set(c.display);
    wayland.Set(c.wayland);
    EXPECT_STREQ(PalDefaultBackendName(), c.expected)
        << "ZORV_BACKEND=" << (c.backend ? c.backend : "-") << " DISPLAY=" << (c.display ? c.display : "-");
  }
}

TEST(BackendChoice, EnsureInstallsOnceAndFailsForAnUnknownName) {
  EnvVar chosen("ZORV_BACKEND"), display("DISPLAY"), wayland("WAYLAND_DISPLAY");
  display.Set(nullptr);
  wayland.Set(nullptr);
  chosen.Set("svga");
  // An unknown name makes Ensure fail and installs nothing.
  EXPECT_EQ(PalEnsureBackend(480, 800), nullptr);
  EXPECT_EQ(PalCurrentBackend(), nullptr);

  chosen.Set(nullptr);
  // With no display set, the default is "headless", opened at 480 by 800.
  PalBackend* b = PalEnsureBackend(480, 800);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->Name(), "headless");
  EXPECT_TRUE(b->IsOpen());
  // Once installed, the backend is returned as it is; the new size is not applied.
  EXPECT_EQ(PalEnsureBackend(100, 100), b) << "an installed backend is kept";
  // Installing null removes the current backend.
  PalInstallBackend(nullptr);
  EXPECT_EQ(PalCurrentBackend(), nullptr);
}

}  // namespace
