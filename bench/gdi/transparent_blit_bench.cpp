// The list control's paint: a screen-sized area copied with a colour key out of a tall back
// buffer, against a plain memory copy of the same pixels. Prints "transparent-blit ratio R"
// last (R = keyed blit time / plain copy time; the target is at most 3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "pal/gdi.h"

namespace {

constexpr int kWidth = 453, kVisible = 653, kContent = 11100 - 2 * kVisible;

struct Scene {
  Scene() {
    backDc = CreateCompatibleDC(nullptr);
    back = CreateCompatibleBitmap(backDc, kWidth, kContent + 2 * kVisible);
    SelectObject(backDc, back);
    screenDc = CreateCompatibleDC(nullptr);
    screen = CreateCompatibleBitmap(screenDc, 480, kVisible);
    SelectObject(screenDc, screen);
    // Rows of navy with white text-like speckles and the odd magenta hole.
    PalSurfaceRef s = PalGetBitmapSurface(back);
    for (int y = 0; y < s->height(); ++y)
      for (int x = 0; x < s->width(); ++x)
        s->row(y)[x] = (x * 7 + y * 13) % 97 == 0 ? 0xFFFF00FFu
                       : (x + y) % 11 == 0        ? 0xFFFFFFFFu
                                                  : 0xFF06192Du;
  }
  HDC backDc, screenDc;
  HBITMAP back, screen;
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_TransparentImage(benchmark::State& state) {
  Scene& s = scene();
  const int offset = 2000;
  for (auto _ : state) {
    TransparentImage(s.screenDc, 14, 0, kWidth, kVisible, s.backDc, 0, offset + kVisible, kWidth,
                     kVisible, RGB(255, 0, 255));
    benchmark::ClobberMemory();
  }
}

void BM_PlainCopy(benchmark::State& state) {
  Scene& s = scene();
  PalSurfaceRef src = PalGetBitmapSurface(s.back), dst = PalGetBitmapSurface(s.screen);
  const int offset = 2000;
  for (auto _ : state) {
    for (int y = 0; y < kVisible; ++y)
      std::memcpy(dst->row(y) + 14, src->row(offset + kVisible + y), kWidth * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_TransparentImage);
BENCHMARK(BM_PlainCopy);

class Collector : public benchmark::ConsoleReporter {
 public:
  Collector() : ConsoleReporter(OO_None) {}  // plain text, so the ratio line stands alone
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedCPUTime();  // CPU time: steadier on a shared machine
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  if (const int refused = TakeBenchmarkArguments(&argc, argv)) return refused;
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double keyed = reporter.times["BM_TransparentImage"];
  const double plain = reporter.times["BM_PlainCopy"];
  if (plain <= 0) return 1;
  std::printf("transparent-blit ratio %.2f\n", keyed / plain);
  return 0;
}
