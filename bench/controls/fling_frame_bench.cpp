// One fling frame of a full list: the loop's timer tick moves the offset, the list paints from
// its back buffer, the screen is composed and presented on the headless display. Against it, a
// plain memory copy of one 480 x 800 screen. Prints "fling-frame ratio R" last (R = frame time /
// screen copy time, the median over back-to-back pairs; the target is at most 4).
#include <cstring>
#include <string>
#include <vector>

#include "CCMListCtrl.h"
#include "ScreenBench.h"
#include "pal/backend.h"
#include "pal/testkit.h"

namespace {

constexpr int kRows = 100;

// The screen a list screen shows: a full-screen page with a list of 100 rows under its heading.
struct Scene {
  Scene() : session(kScreenWidth, kScreenHeight, 1000000) {
    CreatePage(page);
    list.Init();
    list.SetRowHeight(72);
    list.SetWidth(kScreenWidth);
    for (int r = 0; r < kRows; ++r) {
      const std::u16string name = u"Participant " + std::u16string(1, static_cast<char16_t>(u'A' + r % 26)) +
                                  u", giant slalom, second run";
      list.AddItem(4, r, 0, 10, nullptr, 0, nullptr, 0, 40000 + static_cast<UINT>(r % 20), 0);
      list.SetItemCell(0, r, 1, 80, name.c_str(), RGB(255, 255, 255), nullptr, 0, 0, 0);
    }
    list.Create(CRect(0, 95, kScreenWidth, 748), &page, 3);
    PumpMessages();
    screenFrom.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0xFF06192Du);
    screenTo.assign(screenFrom.size(), 0);
  }
  ~Scene() { page.DestroyWindow(); }

  // One frame of a fling that is kept going: a new flick whenever the last one ended.
  void Frame() {
    CCMSweepCtrl& sweep = list.Sweep();
    if (!sweep.IsAnimating()) {
      sweep.SetOffset(sweep.Offset() > 3000 ? 500 : sweep.Offset());
      sweep.Flick(-700, 0);
      Sleep(1);
      PumpMessages();
    }
    Sleep(50);  // the virtual clock: the next frame is due
    PumpMessages();
  }

  void CopyScreen() {
    std::memcpy(screenTo.data(), screenFrom.data(), screenFrom.size() * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }

  PalHeadlessSession session;
  CWnd page;
  CCMListCtrl list;
  std::vector<uint32_t> screenFrom, screenTo;
};

Scene* g_scene = nullptr;
double g_ratio = 0;

void BM_FlingFrame(benchmark::State& state) {
  const uint64_t before = g_scene->session.display()->PresentCount();
  for (auto _ : state) g_scene->Frame();
  if (g_scene->session.display()->PresentCount() == before) state.SkipWithError("nothing was presented");
}

void BM_ScreenCopy(benchmark::State& state) {
  for (auto _ : state) g_scene->CopyScreen();
}

// Each iteration runs a frame and a screen copy back to back and keeps the ratio of their CPU
// times; the median over all pairs is the figure.
void BM_FrameOverCopy(benchmark::State& state) {
  std::vector<double> ratios;
  for (auto _ : state) {
    const double t0 = ThreadCpuMicros();
    g_scene->Frame();
    const double t1 = ThreadCpuMicros();
    g_scene->CopyScreen();
    const double t2 = ThreadCpuMicros();
    if (t2 > t1) ratios.push_back((t1 - t0) / (t2 - t1));
  }
  KeepMedianRatio(state, ratios, g_ratio);
}

BENCHMARK(BM_FlingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOverCopy)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) { return RunScreenBench(argc, argv, g_scene, "fling-frame", g_ratio); }
