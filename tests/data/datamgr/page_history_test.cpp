#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CZorvTesra_PageHistory.h"

namespace {

// One step of a browsing session and the history it leaves.
struct Step {
  enum Kind { kStore, kBack, kBackFails, kUpdate, kStoreWithoutMeta } kind;
  const char16_t* query;   // kStore: the page stored (its aid is query + 4)
  const char16_t* uparam;  // the page's "uparam"
  std::vector<std::u16string> history;  // queries, oldest first
  int position;
  const char16_t* current;
  const char16_t* previous;
  const char16_t* parent;
};

std::u16string AidOf(const std::u16string& query) { return query.size() > 4 ? query.substr(4, 8) : u""; }

void Store(CZorvTesra_PageHistory& h, const std::u16string& query, const char16_t* uparam,
           bool update = false, bool meta = true) {
  std::u16string title = u"T:" + query;
  h.OnPageStored(query.c_str(), AidOf(query).c_str(), update, meta, title.c_str(), uparam);
}

std::vector<std::u16string> Queries(const CZorvTesra_PageHistory& h) {
  std::vector<std::u16string> out;
  for (int i = 0; i < h.GetHistoryCount(); ++i) out.push_back(h.GetHistoryItem(i)->query);
  return out;
}

TEST(PageHistory, BrowsingSessions) {
  const char16_t* A = u"aid=A_ME_001";
  const char16_t* B = u"aid=A_ME_002&noc=NOR";
  const char16_t* C = u"aid=A_ME_003&ev=1";
  const char16_t* D = u"aid=A_SC_001";
  const Step steps[] = {
      {Step::kStore, A, u"aid=A_IN_001", {}, 0, A, u"", u"aid=A_IN_001"},
      {Step::kStore, B, A, {A}, 1, B, A, A},
      {Step::kStore, C, B, {A, B}, 2, C, B, B},
      // Back: B is requested again; nothing is added and nothing removed.
      {Step::kBack, nullptr, A, {A, B}, 1, B, C, A},
      // A new page drops what was gone back over and pushes its predecessor.
      {Step::kStore, D, u"aid=A_IN_001", {A, B}, 2, D, B, u"aid=A_IN_001"},
      // Reload of the page on display: nothing moves.
      {Step::kStore, D, u"aid=A_IN_001", {A, B}, 2, D, B, u"aid=A_IN_001"},
      // An UPDATE answer: nothing moves either.
      {Step::kUpdate, u"aid=A_SE_002", u"aid=A_SE_001", {A, B}, 2, D, B, u"aid=A_IN_001"},
      // A back whose answer fails: position already lowered, the flag cleared...
      {Step::kBackFails, nullptr, nullptr, {A, B}, 1, D, B, u"aid=A_IN_001"},
      // ...so the next page stored does not add its predecessor.
      {Step::kStore, C, B, {A, B}, 1, C, D, B},
      // The settings page's parent is the top page whatever its answer says.
      {Step::kStore, u"aid=A_SE_001", u"aid=A_AB_001", {A, C}, 2, u"aid=A_SE_001", C, u"aid=A_IN_001"},
      // An answer without its page head: current and parent stay, the unchanged previous is added.
      {Step::kStoreWithoutMeta, u"aid=A_AB_017", u"x", {A, C, C}, 3, u"aid=A_SE_001", C, u"aid=A_IN_001"},
  };

  CZorvTesra_PageHistory h;
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << n++);
    switch (s.kind) {
      case Step::kStore: Store(h, s.query, s.uparam); break;
      case Step::kStoreWithoutMeta: Store(h, s.query, s.uparam, false, false); break;
      case Step::kUpdate: Store(h, s.query, s.uparam, true); break;
      case Step::kBack:
      case Step::kBackFails: {
        int p = h.GetHistoryPos() - 1;
        ASSERT_GE(p, 0);
        std::u16string query = h.GetHistoryItem(p)->query;
        h.SetHistoryPos(p);
        h.SetNoHistory();
        if (s.kind == Step::kBack) Store(h, query, s.uparam);
        break;
      }
    }
    EXPECT_EQ(Queries(h), s.history);
    EXPECT_EQ(h.GetHistoryPos(), s.position);
    EXPECT_EQ(std::u16string(h.GetCurrentQuery()), s.current);
    EXPECT_EQ(std::u16string(h.GetPreviousPage().query), s.previous);
    EXPECT_EQ(std::u16string(h.GetParentQuery()), s.parent);
  }
  EXPECT_EQ(std::u16string(h.GetHistoryItem(0)->title), u"T:aid=A_ME_001");
}

TEST(PageHistory, TwentyOnePagesKeepTheNewestTwenty) {
  CZorvTesra_PageHistory h;
  for (int i = 0; i < 23; ++i) Store(h, u"aid=A_ME_0" + std::u16string(1, u'a' + i), u"");
  EXPECT_EQ(h.GetHistoryCount(), 20);
  EXPECT_EQ(h.GetHistoryPos(), 20);
  // 23 pages stored: 22 predecessors pushed, the two oldest dropped.
  EXPECT_EQ(std::u16string(h.GetHistoryItem(0)->query), u"aid=A_ME_0c");
  EXPECT_EQ(std::u16string(h.GetHistoryItem(19)->query), u"aid=A_ME_0v");
  EXPECT_EQ(h.GetHistoryItem(20), nullptr);
  EXPECT_EQ(h.GetHistoryItem(-1), nullptr);
}

TEST(PageHistory, LongTextsAreCutToTheirFields) {
  CZorvTesra_PageHistory h;
  std::u16string longQuery = u"aid=A_ME_001&" + std::u16string(400, u'q');
  std::u16string longTitle(300, u't');
  h.OnPageStored(longQuery.c_str(), u"A_ME_001", FALSE, TRUE, longTitle.c_str(), longQuery.c_str());
  EXPECT_EQ(std::u16string(h.GetCurrentQuery()), longQuery.substr(0, 254));
  EXPECT_EQ(std::u16string(h.GetCurrentPage().title), longTitle.substr(0, 127));
  EXPECT_EQ(std::u16string(h.GetParentQuery()), longQuery.substr(0, 254));
  // The same long query again is a reload of the page on display.
  h.OnPageStored(longQuery.c_str(), u"A_ME_001", FALSE, TRUE, u"other", u"");
  EXPECT_EQ(h.GetHistoryCount(), 0);
  EXPECT_EQ(std::u16string(h.GetCurrentPage().title), longTitle.substr(0, 127));
}

}  // namespace
