// zorv-screen-sheet: one PNG with every screen of the demo, each under the name of the page it
// shows, so a person can look over the whole program at once.
//
//   zorv-screen-sheet OUT.png
//
// The site is tests/fixtures/site, served as scripts/run.sh serves it. The program runs in this process on the headless display
// and the virtual clock, from a fresh device folder holding the demo's local pages (the host-city
// menu without its link to the test pages, as scripts/run.sh shows it), against the test delivery
// server on a port of its own. From the main menu the walk taps everything each screen offers
// (screen_taps.h: the way the site's crawl finds its way), breadth first, and keeps the first
// picture of every page that comes up on a screen. Pages the program only stores, and messages,
// are passed over. scripts/run.sh --sheet builds and runs it.
//
// The program rig is the end-to-end tests' (a googletest fixture), so the walk is one test that
// this program's own main runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CCMRegKey.h"
#include "ScreenTable.h"
#include "artkit.h"
#include "delivery/site.h"
#include "program_rig.h"
#include "screen_taps.h"

CZorvTesraApp theApp;

namespace {

namespace fs = std::filesystem;

std::string g_out;

// The sheet: screens at a quarter of their size in rows, each with its page's name under it.
constexpr int kColumns = 24;
constexpr int kThumbW = 120, kThumbH = 200;
constexpr int kLabelH = 18, kGap = 8, kHeader = 40;

struct Shot {
  std::string page;
  artkit::Canvas thumb;
};

bool HasScreen(const std::string& aid) {
  const std::u16string wide(aid.begin(), aid.end());
  const ScreenRow* row = FindScreenRow(wide.c_str());
  return row != nullptr && row->make != nullptr;
}

// A page reached and the taps from the main menu that reach it.
struct State {
  std::string page;
  std::string screen;
  std::vector<Target> path;
};

class ScreenSheet : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::string error;
    ASSERT_TRUE(site_.Load(SourcePath("tests/fixtures/site"), &error)) << error;
    // The demo's local pages over the tests' ones.
    const char* bin = std::getenv("ZORV_BIN_DIR");
    const fs::path demo = fs::path(bin ? bin : ".") / "demo" / "Local PDU";
    const fs::path local = fs::path(device_.path()) / "Application Data/Zorv/Local PDU";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(demo, ec))
      fs::copy_file(e.path(), local / e.path().filename(), fs::copy_options::overwrite_existing);
    ASSERT_FALSE(ec) << "the demo's local pages are missing: " << demo << " (build the target zorv_local_pdu)";
  }

  void TapBarButton(int button) {
    h().Tap(20 + 92 * (button - 1) + 36, kTop + 652 + 13 + 36);
    Calm();
  }
  ScreenTaps Taps() {
    return ScreenTaps(h(), [this](int x, int y) { h().Tap(x, y); }, [this](int button) { TapBarButton(button); });
  }

  // Taps a target and settles, messages closed; the page the program took in, or "".
  std::string Act(const Target& t) {
    server_.TakeRequests();
    const std::string before = CurrentAid();
    Taps().Perform(t);
    Calm();
    for (int i = 0; i < 4 && Shown().type >= 0; ++i) {
      DismissMessage();
      Calm();
    }
    std::string query;
    for (const delivery::RecordedRequest& r : server_.TakeRequests())
      if (r.path == delivery::kDeliveryPath) query = r.query;
    const std::string aid = CurrentAid();
    std::string page;
    if (!query.empty() && delivery::Site::PageIdOf(query) == aid) {
      const delivery::Page* p = site_.Find(query);
      page = p ? p->name : "";
    } else if (query.empty() && aid != before) {
      page = "local/" + aid;  // answered from the device
    }
    if (!page.empty()) shown_ = page;
    return page;
  }

  bool AtState(const State& s) { return shown_ == s.page && ScreenName() == s.screen && Shown().type < 0; }

  bool Replay(const State& s) {
    if (ScreenName() != "ZorvTesra_MainMenuDlg") TapBarButton(1);
    h().OnUi([] {
      SetMedalURL(u"");
      SetWeatherURL(u"");
    });
    shown_ = "local/A_IN_001";
    for (const Target& t : s.path)
      if (Act(t).empty()) return false;
    return AtState(s);
  }

  void Keep(const std::string& page) {
    artkit::Canvas screen(h().ScreenWidth(), h().ScreenHeight());
    const uint32_t* px = h().Screen();
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x) {
        const uint32_t p = px[size_t(y) * size_t(screen.width()) + size_t(x)];
        screen.Set(x, y, artkit::Rgba{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
      }
    Shot shot{page, artkit::Canvas(kThumbW, kThumbH)};
    shot.thumb.DrawScaled(screen, 0, 0, kThumbW, kThumbH);
    shots_.push_back(std::move(shot));
  }

  bool WriteSheet(const std::string& out) {
    const int rows = (int(shots_.size()) + kColumns - 1) / kColumns;
    const int cellW = kThumbW + kGap, cellH = kThumbH + kLabelH + kGap;
    artkit::Canvas sheet(kGap + kColumns * cellW, kHeader + rows * cellH + kGap, artkit::RgbHex(0x20262E));
    const std::string title = "ZorvTesra: " + std::to_string(shots_.size()) + " screens of the demo, in the order a walk from the main menu reaches them";
    artkit::DrawLabel(sheet, kGap, 0, sheet.width() - 2 * kGap, kHeader, title, 18, artkit::RgbHex(0xFFFFFF));
    for (size_t i = 0; i < shots_.size(); ++i) {
      const int x = kGap + int(i % kColumns) * cellW, y = kHeader + int(i / kColumns) * cellH;
      sheet.DrawScaled(shots_[i].thumb, x, y, kThumbW, kThumbH);
      const std::string& name = shots_[i].page;
      const int px = artkit::FitLabel(name, kThumbW, kLabelH, 11, false);
      if (px > 0) {
        artkit::DrawLabel(sheet, x, y + kThumbH, kThumbW, kLabelH, name, 11, artkit::RgbHex(0xDDE6EE), false);
      } else {  // too long for the cell even at the smallest size: its end, which tells pages apart
        std::string tail = name;
        while (tail.size() > 4 && artkit::FitLabel("..." + tail, kThumbW, kLabelH, 11, false) == 0) tail.erase(0, 1);
        artkit::DrawLabel(sheet, x, y + kThumbH, kThumbW, kLabelH, "..." + tail, 11, artkit::RgbHex(0xDDE6EE), false);
      }
    }
    std::vector<uint8_t> png;
    return artkit::EncodePng(sheet, png) && artkit::WriteFile(out, png);
  }

  delivery::Site site_;
  std::string shown_;
  std::vector<Shot> shots_;
};

TEST_F(ScreenSheet, Walk) {
  Start();
  ASSERT_EQ(ScreenName(), "ZorvTesra_MainMenuDlg");
  shown_ = "local/A_IN_001";
  std::deque<State> todo{State{shown_, "ZorvTesra_MainMenuDlg", {}}};
  std::set<std::string> seen{shown_};
  Keep(shown_);
  int lost = 0;
  while (!todo.empty()) {
    const State s = todo.front();
    todo.pop_front();
    if (!AtState(s) && !Replay(s)) {
      ++lost;
      continue;
    }
    for (const Target& t : Taps().Offers(BarButtons())) {
      if (!AtState(s) && !Replay(s)) {
        ++lost;
        break;
      }
      const std::string page = Act(t);
      if (page.empty()) continue;
      const bool onScreen = !ScreenName().empty() && HasScreen(CurrentAid());
      if (onScreen && seen.insert(page).second) {
        Keep(page);
        std::vector<Target> path = s.path;
        path.push_back(t);
        todo.push_back(State{page, ScreenName(), path});
        if (shots_.size() % 50 == 0) std::fprintf(stderr, "screen sheet: %zu screens\n", shots_.size());
      }
      if (!AtState(s)) {
        TapBarButton(2);
        if (!AtState(s) && !Replay(s)) ++lost;
      }
    }
  }
  ASSERT_TRUE(WriteSheet(g_out)) << "cannot write " << g_out;
  std::printf("screen sheet: %zu screens written to %s%s\n", shots_.size(), g_out.c_str(),
              lost ? (" (" + std::to_string(lost) + " paths could not be followed again)").c_str() : "");
}

std::string BesideProgram() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  self[n] = 0;
  return fs::path(self).parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  g_out = fs::absolute(argv[1]).string();
  // The source tree and the build's folder, as the tests find them.
  setenv("ZORV_SOURCE_DIR", ZORV_SOURCE_TREE, 0);
  setenv("ZORV_BIN_DIR", BesideProgram().c_str(), 0);
  int gtestArgc = 1;
  ::testing::InitGoogleTest(&gtestArgc, argv);
  return RUN_ALL_TESTS();
}
