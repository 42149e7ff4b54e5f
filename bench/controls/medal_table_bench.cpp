// The medal table's list built and painted: rows of seven cells (rank, flag, code, the three
// counts, total) added as the medal screen adds them (fitted cells, the ranks, codes and counts
// each one set of one size over the whole table), the list window created and its first
// screen presented on the headless display. Run at 100 and at 1,000 rows; the last line prints
// "medal-table per-row ratio R", the time per row of the large table over that of the small
// one (the median over back-to-back pairs). Building the table must not grow faster than its
// rows: the target is at most 1.2.
#include <algorithm>
#include <string>
#include <vector>

#include "CCMListCtrl.h"
#include "ScreenBench.h"
#include "pal/backend.h"
#include "pal/testkit.h"

namespace {

constexpr int kRowHeight = 72;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kRankX = 6, kFlagX = 68, kCodeX = 160, kGoldX = 232, kSilverX = 276, kBronzeX = 320, kTotalX = 392;
constexpr int kBronzeEnd = 364;
constexpr UINT kRanks = 1, kCodeSet = 2, kCounts = 3;
const char16_t* const kCodes[] = {u"NOR", u"GER", u"USA", u"CAN", u"SWE", u"AUT", u"SUI", u"KOR"};

struct RowTexts {
  std::u16string rank, gold, silver, bronze, total;
};

std::vector<RowTexts> MakeRows(int count) {
  std::vector<RowTexts> rows;
  for (int i = 0; i < count; ++i) {
    auto n = [](int v) {
      const std::string s = std::to_string(v);
      return std::u16string(s.begin(), s.end());
    };
    rows.push_back({n(i + 1), n(20 - i % 20), n(i % 7), n(i % 5), n(20 - i % 20 + i % 7 + i % 5)});
  }
  return rows;
}

// One table: built, created (its first rendering), painted and presented, then destroyed.
void BuildAndPaint(CWnd& page, const std::vector<RowTexts>& rows) {
  CCMListCtrl list;
  list.Init();
  list.SetRowHeight(kRowHeight);
  list.SetWidth(453);
  list.SetFitCells(TRUE);
  for (size_t r = 0; r < rows.size(); ++r) {
    const RowTexts& row = rows[r];
    const int i = static_cast<int>(r);
    const char16_t* code = kCodes[r % 8];
    list.AddItem(0, i, 0, kRankX, row.rank.c_str(), kWhite, nullptr, 0, kRanks, DT_CENTER);
    list.SetItemCell(4, i, 1, kFlagX, nullptr, 0, nullptr, 0, 40000 + static_cast<UINT>(r % 8), 0);
    list.SetItemCell(0, i, 2, kCodeX, code, kWhite, nullptr, 0, kCodeSet, 0);
    list.SetItemCell(0, i, 3, kGoldX, row.gold.c_str(), kWhite, nullptr, 0, kCounts, DT_CENTER);
    list.SetItemCell(0, i, 4, kSilverX, row.silver.c_str(), kWhite, nullptr, 0, kCounts, DT_CENTER);
    list.SetItemCell(0, i, 5, kBronzeX, row.bronze.c_str(), kWhite, nullptr, 0, kCounts, DT_CENTER);
    list.SetItemCell(3, i, 6, kBronzeEnd, nullptr, 0, nullptr, 0, 0, 0);
    list.SetItemCell(0, i, 7, kTotalX, row.total.c_str(), kWhite, nullptr, 0, kCounts, 0);
  }
  const int bottom = std::min(list.GetListHeight(236), CCMListCtrl::kMaxListHeight);
  list.Create(CRect(14, 236, 14 + 453, bottom), &page, 3);
  PumpMessages();
  list.DestroyWindow();
  PumpMessages();
}

struct Scene {
  Scene() : session(kScreenWidth, kScreenHeight, 1000000), small(MakeRows(100)), large(MakeRows(1000)) {
    CreatePage(page);
    PumpMessages();
  }
  ~Scene() { page.DestroyWindow(); }

  PalHeadlessSession session;
  CWnd page;
  std::vector<RowTexts> small, large;
};

Scene* g_scene = nullptr;
double g_ratio = 0;

void BM_MedalTable(benchmark::State& state) {
  const std::vector<RowTexts>& rows = state.range(0) == 100 ? g_scene->small : g_scene->large;
  for (auto _ : state) BuildAndPaint(g_scene->page, rows);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

double TimedBuild(const std::vector<RowTexts>& rows) {
  const double start = ThreadCpuMicros();
  BuildAndPaint(g_scene->page, rows);
  return ThreadCpuMicros() - start;
}

// Each iteration builds the small and the large table back to back (in turn which goes first) and
// keeps the ratio of their CPU times per row; the median over all pairs is the figure.
void BM_LargeOverSmallPerRow(benchmark::State& state) {
  std::vector<double> ratios;
  bool smallFirst = true;
  for (auto _ : state) {
    double small = 0, large = 0;
    if (smallFirst) {
      small = TimedBuild(g_scene->small);
      large = TimedBuild(g_scene->large);
    } else {
      large = TimedBuild(g_scene->large);
      small = TimedBuild(g_scene->small);
    }
    smallFirst = !smallFirst;
    if (small > 0) ratios.push_back((large / 1000.0) / (small / 100.0));
  }
  KeepMedianRatio(state, ratios, g_ratio);
}

BENCHMARK(BM_MedalTable)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeOverSmallPerRow)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  return RunScreenBench(argc, argv, g_scene, "medal-table per-row", g_ratio);
}
