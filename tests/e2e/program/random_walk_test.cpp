// A seeded random walk of the whole program: taps anywhere, drags and flicks, long presses, the
// navigation bar's buttons and taps while a page is on its way, with about one answer in ten
// faulted by the test server. After every event the busy state is over; at checkpoints on the main
// menu the GDI objects, the descriptors and the picture folder are back where they started.
//
// ZORV_WALK_SEED picks the walk (default: a fixed one, so a run in CI is always the same walk);
// ZORV_WALK_EVENTS sets its length (default 600; as long as one likes for a soak). A failure names
// the seed and the event index, and the same seed replays the same walk.
#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "pal/gdi.h"
#include "program_rig.h"

CZorvTesraApp theApp;

namespace {

namespace fs = std::filesystem;

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == 0) return fallback;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(v, &end, 10);
  return end != nullptr && *end == 0 ? n : fallback;
}

size_t OpenDescriptorCount() {
  size_t n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d) != nullptr) ++n;
    ::closedir(d);
  }
  return n;
}

// The faults the walk asks the server for: every way an answer can go wrong that ends by itself
// (a stalled answer waits for the time-out, which the walk reaches by moving the clock on).
const char* const kFaults[] = {"status:404",   "status:500",   "status:302",     "no-length",
                               "huge-header",  "many-fields",  "late-fields",    "close-mid-body",
                               "long-length",  "length:7",     "garbage",        "no-messagetype",
                               "long-messagetype", "close-early", "stall-header"};

class RandomWalk : public ProgramTest {
 protected:
  // Runs until the program is idle with no exchange open. An answer the server has given as far as
  // its fault lets it but that never completes (a stalled header) is helped along by the clock:
  // its time-out is a timer of the program's loop.
  bool SettleAll() {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    auto answeredAt = Clock::time_point::max();
    while (Clock::now() < deadline) {
      h().RunUntilIdle();
      if (!ExchangeOpen()) return true;
      const size_t seen = server_.requests().size();
      if (seen == 0 || !server_.WaitForAnswered(seen, 0)) {
        answeredAt = Clock::time_point::max();
      } else if (answeredAt == Clock::time_point::max()) {
        answeredAt = Clock::now();
      } else if (Clock::now() - answeredAt > std::chrono::milliseconds(50)) {
        h().Advance(61000);
        answeredAt = Clock::time_point::max();
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  std::vector<std::string> PictureFolder() {
    std::vector<std::string> names;
    const fs::path dir = fs::path(device_.path()) / "Application Data/Zorv/Image";
    if (!fs::exists(dir)) return names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Back to the main menu as a person gets there: messages closed, the history list closed, home.
  bool BackToMainMenu() {
    for (int i = 0; i < 12; ++i) {
      if (Shown().type >= 0) {
        DismissMessage();
      } else if (!HistoryRows().empty()) {
        TapHistoryClose();
      } else if (ScreenName() != "ZorvTesra_MainMenuDlg" || CurrentAid() != "A_IN_001") {
        TapBar(1);
      } else {
        return true;
      }
      SettleAll();
    }
    return false;
  }
};

TEST_F(RandomWalk, TheProgramHoldsUpUnderRandomUse) {
  const uint64_t seed = EnvNumber("ZORV_WALK_SEED", 20100212);
  const uint64_t events = EnvNumber("ZORV_WALK_EVENTS", 600);
  const uint64_t checkpointEvery = 50;
  std::cerr << "random walk: seed " << seed << ", " << events << " events (ZORV_WALK_SEED, ZORV_WALK_EVENTS)\n";
  std::mt19937_64 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

  Start();
  ASSERT_EQ(ScreenName(), "ZorvTesra_MainMenuDlg");
  // One page from the server and home again before counting: the communication library keeps
  // what it opens at its first exchange for every later one.
  Request(u"aid=A_HE_002&cateid=10");
  TapBar(1);
  ASSERT_TRUE(BackToMainMenu());
  size_t gdiAtStart = 0;
  h().OnUi([&] { gdiAtStart = PalGdiObjectCount(); });
  const size_t descriptorsAtStart = OpenDescriptorCount();
  const std::vector<std::string> picturesAtStart = PictureFolder();

  std::set<std::string> pagesReached;
  int messagesShown = 0;
  int busyTaps = 0;
  std::deque<std::string> recent;  // the last events, for the report of a failure
  auto where = [&](uint64_t i) {
    std::ostringstream out;
    out << "seed " << seed << ", event " << i << " (replay: ZORV_WALK_SEED=" << seed
        << " ZORV_WALK_EVENTS=" << i + 1 << "); the last events:";
    for (const std::string& e : recent) out << "\n  " << e;
    return out.str();
  };

  for (uint64_t i = 0; i < events; ++i) {
    std::ostringstream what;
    what << i << ": ";
    if (pick(0, 9) == 0) {
      const char* fault = kFaults[pick(0, static_cast<int>(std::size(kFaults)) - 1)];
      server_.SetNextFault(fault);
      what << "[next answer: " << fault << "] ";
    }
    const int kind = pick(0, 99);
    if (kind < 35) {
      const int x = pick(0, 479), y = pick(0, 799);
      what << "tap " << x << "," << y;
      h().Tap(x, y);
    } else if (kind < 50) {
      std::vector<POINT> path;
      const int points = pick(2, 6);
      for (int p = 0; p < points; ++p) path.push_back(POINT{pick(0, 479), pick(52, 799)});
      const int ms = pick(100, 900);
      what << "drag over " << points << " points in " << ms << " ms from " << path[0].x << "," << path[0].y;
      h().Drag(path, static_cast<uint32_t>(ms));
    } else if (kind < 60) {
      const int x = pick(20, 460), y = pick(150, 650), dy = pick(0, 1) ? 250 : -250;
      const int ms = pick(40, 120);
      what << "flick at " << x << "," << y << " by " << dy << " in " << ms << " ms";
      h().Drag({POINT{x, y}, POINT{x, y + dy / 2}, POINT{x, y + dy}}, static_cast<uint32_t>(ms));
    } else if (kind < 67) {
      const int x = pick(0, 479), y = pick(0, 799);
      what << "long press " << x << "," << y;
      h().LongPress(x, y, 1000);
    } else if (kind < 87) {
      const int button = pick(1, 5);
      what << "bar button " << button;
      h().Tap(20 + 92 * (button - 1) + 36, kTop + 652 + 13 + 36);
    } else if (kind < 95) {
      // A tile or row that asks for a page, then taps while its answer is on the way. The answer
      // stalls (it ends at the time-out), so the taps meet the busy state in every replay of the
      // walk, whatever the real time the server takes.
      const int x = pick(20, 460), y = pick(150, 600);
      server_.SetNextFault("stall-header");
      what << "[next answer: stall-header] tap " << x << "," << y << ", then taps:";
      h().Tap(x, y);
      const bool busy = ExchangeOpen();
      for (int t = pick(1, 3); t > 0; --t) {
        const int bx = pick(0, 479), by = pick(0, 799);
        what << " " << bx << "," << by << (busy ? " (busy)" : "");
        busyTaps += busy ? 1 : 0;
        h().Tap(bx, by);
        if (busy) {
          ASSERT_EQ(Busy(), 1) << "the busy state ended before its answer; " << where(i);
        }
      }
    } else {
      const int ms = pick(100, 3000);
      what << "wait " << ms << " ms";
      h().Advance(static_cast<uint64_t>(ms));
    }
    recent.push_back(what.str());
    if (recent.size() > 12) recent.pop_front();

    ASSERT_TRUE(SettleAll()) << "an exchange never ended; " << where(i);
    ASSERT_EQ(Busy(), 0) << "the busy state did not end; " << where(i);
    ASSERT_EQ(CountWindows(u"CTRL_PROGRESSBAR"), 0) << "the busy animation stayed; " << where(i);
    ASSERT_FALSE(h().BodyFinished()) << "the program ended; " << where(i);
    pagesReached.insert(CurrentAid());
    // Half the messages are closed at once; the others meet the next event.
    if (Shown().type >= 0) {
      ++messagesShown;
      if (pick(0, 1) == 0) DismissMessage();
    }

    if ((i + 1) % checkpointEvery == 0 || i + 1 == events) {
      server_.SetNextFault(delivery::Fault{});
      ASSERT_TRUE(BackToMainMenu()) << "the main menu cannot be reached; " << where(i);
      ASSERT_TRUE(server_.WaitForFinishedConnections(server_.requests().size(), 10000));
      size_t gdi = 0;
      h().OnUi([&] { gdi = PalGdiObjectCount(); });
      EXPECT_EQ(gdi, gdiAtStart) << "GDI objects at the checkpoint; " << where(i);
      // The server's side of the last connection may take a moment to close.
      size_t descriptors = OpenDescriptorCount();
      for (int wait = 0; wait < 100 && descriptors != descriptorsAtStart; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        descriptors = OpenDescriptorCount();
      }
      EXPECT_EQ(descriptors, descriptorsAtStart) << "descriptors at the checkpoint; " << where(i);
      EXPECT_EQ(PictureFolder(), picturesAtStart) << "the picture folder at the checkpoint; " << where(i);
      if (HasFailure()) return;
    }
  }
  std::cerr << "random walk: " << pagesReached.size() << " different pages, " << messagesShown
            << " events ended with a message, " << busyTaps << " taps while busy\n";
  // A walk that never leaves the first screens, or never taps while a page is on its way, tests
  // little.
  if (events >= 200) {
    EXPECT_GE(pagesReached.size(), 8u);
    EXPECT_GT(busyTaps, 0);
  }
  h().CloseDisplay();
  EXPECT_TRUE(h().BodyFinished());
  EXPECT_EQ(exitCode_, 0);
  EXPECT_TRUE(PictureFolder().empty()) << "the picture folder is emptied at the end";
}

}  // namespace
