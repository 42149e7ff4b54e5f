// The whole fixture site crawled through the program breadth first, as a person taps: from the
// main menu, every button, icon, row, combo entry, calendar day, dial slot and page button each
// screen offers, and its parent button, until no tap leads to a page not seen before. At every
// step the picture folder holds the files of the page on display and nothing else, the busy state
// is over, and a message is up only where the site provokes one on purpose. At the end every page
// of the site has been reached by taps alone, no request asked for a page outside the site, and no
// GDI object or descriptor is left over. Every line of text drawn on the way is checked against
// its cell and its window, and every line of a wrapped text for a word broken inside itself that
// would have fitted at the smallest size wrapped text takes (the harness's text audit); the crawl's
// resident memory is bounded at its peak and back at the main menu.
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>

#include "CCMRegKey.h"
#include "ScreenTable.h"
#include "delivery/site.h"
#include "pal/keptpictures.h"
#include "pal/text_audit.h"
#include "program_rig.h"
#include "screen_taps.h"

CZorvTesraApp theApp;

namespace {

namespace fs = std::filesystem;

// Pages the program stores without a screen of their own: the screen on display stays, and no tap
// leads on from them.
bool HasScreen(const std::string& aid) {
  const std::u16string wide(aid.begin(), aid.end());
  const ScreenRow* row = FindScreenRow(wide.c_str());
  return row != nullptr && row->make != nullptr;
}

// Failure pages whose answer is stored and shown all the same (the site's README names them).
const std::set<std::string> kStoredFailurePages = {"fault-http-201", "fault-result-2001", "fault-many-fields",
                                                   "fault-no-messagetype", "fault-messagetype-16"};

// /proc/self/status figures in kB ("VmRSS", "VmHWM"); -1 when not found.
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

// Resident memory by kind, from /proc/self/smaps: the heap (brk), anonymous mappings (other malloc
// arenas, large blocks mapped on their own, thread stacks), the main stack, and mapped files by
// name; with the allocator's own count of what is in use and what it keeps free. Printed at the
// main menu's first visit, on the long article page and at the main menu after the crawl when the
// environment variable ZORV_CRAWL_MEMORY=detail is set.
struct ResidentParts {
  long heapKb = 0, anonKb = 0, stackKb = 0, fileKb = 0;
  std::map<std::string, long> files;
  std::vector<std::tuple<long, long, std::string>> anons;  // rss kB, size kB, range
};
ResidentParts ReadResidentParts() {
  ResidentParts p;
  std::ifstream smaps("/proc/self/smaps");
  std::string name, range;
  long sizeKb = 0;
  for (std::string line; std::getline(smaps, line);) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
      std::istringstream in(line);
      std::string perms, offset, dev, inode;
      in >> range >> perms >> offset >> dev >> inode;
      name.clear();
      std::getline(in >> std::ws, name);
      continue;
    }
    if (line.rfind("Size:", 0) == 0) sizeKb = std::stol(line.substr(5));
    if (line.rfind("Rss:", 0) != 0) continue;
    const long kb = std::stol(line.substr(4));
    if (name == "[heap]") p.heapKb += kb;
    else if (name == "[stack]" || name.rfind("[stack:", 0) == 0) p.stackKb += kb;
    else if (name.empty() || name[0] == '[') {
      p.anonKb += kb;
      p.anons.emplace_back(kb, sizeKb, range + " " + name);
    }
    else {
      p.fileKb += kb;
      p.files[name] += kb;
    }
  }
  return p;
}
void PrintResidentParts(const char* when, const ResidentParts& p) {
  struct mallinfo2 mi = mallinfo2();
  std::printf("memory %s: kept pictures %zu, %.1f MB\n", when, PalKeptPictureCount(), PalKeptPictureBytes() / 1048576.0);
  std::printf("memory %s: heap %.1f anon %.1f stack %.1f files %.1f MB; malloc in use %.1f, free %.1f, mmapped %.1f MB\n",
              when, p.heapKb / 1024.0, p.anonKb / 1024.0, p.stackKb / 1024.0, p.fileKb / 1024.0,
              mi.uordblks / 1048576.0, mi.fordblks / 1048576.0, mi.hblkhd / 1048576.0);
  std::vector<std::pair<long, std::string>> files;
  for (const auto& [f, kb] : p.files) files.emplace_back(kb, f);
  std::sort(files.rbegin(), files.rend());
  for (size_t i = 0; i < files.size() && i < 12; ++i)
    std::printf("  %7.2f MB %s\n", files[i].first / 1024.0, files[i].second.c_str());
  std::vector<std::tuple<long, long, std::string>> anons = p.anons;
  std::sort(anons.rbegin(), anons.rend());
  for (size_t i = 0; i < anons.size() && i < 10; ++i)
    std::printf("  %7.2f MB of %7.1f MB anon %s\n", std::get<0>(anons[i]) / 1024.0, std::get<1>(anons[i]) / 1024.0,
                std::get<2>(anons[i]).c_str());
}

// The crawl's own record of the pages it reached, and how, is kept in pages mapped for it alone,
// outside the heap the program allocates from: it is the test's memory, not the program's, and
// the main menu's growth leaves it out. Records are only ever added, so the arena only hands out:
// its pages in use are exactly what it has handed out, rounded up to whole pages.
class RecordArena final : public std::pmr::memory_resource {
 public:
  RecordArena() {
    void* p = mmap(nullptr, kReserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    base_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
  }
  ~RecordArena() override {
    if (base_) munmap(base_, kReserved);
  }
  RecordArena(const RecordArena&) = delete;
  RecordArena& operator=(const RecordArena&) = delete;
  long ResidentKb() const { return static_cast<long>((used_ + 4095) / 4096 * 4); }

 private:
  static constexpr size_t kReserved = size_t{256} << 20;
  void* do_allocate(size_t bytes, size_t alignment) override {
    const size_t at = (used_ + alignment - 1) & ~(alignment - 1);
    if (!base_ || at > kReserved || bytes > kReserved - at) throw std::bad_alloc();
    used_ = at + bytes;
    return base_ + at;
  }
  void do_deallocate(void*, size_t, size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
  char* base_ = nullptr;
  size_t used_ = 0;
};

struct TextOrder {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return a < b; }
};

bool MemoryDetail() {
  const char* v = std::getenv("ZORV_CRAWL_MEMORY");
  return v != nullptr && std::string(v) == "detail";
}

// The test process holds more than the program: gtest, the test's side of the harness, and the
// delivery server with the fixture site loaded, all made before the program starts. The program's
// own figure is therefore the process's peak over the crawl less what was resident just before
// it started. Heap freed by the loading is handed back to the system first, so the program cannot
// take in pages already counted before it; then the kernel's high-water mark is reset to that
// moment's resident size, so the peak taken at the end is the crawl's alone, however brief. The
// server keeps answering while the program runs, and what it touches then (its connection
// threads' stacks and buffers, well under 1 MB) is counted against the program: the figure errs
// on the program's side.
struct ResidentBaseline {
  long processPeakKb = 0;  // the high-water mark before the reset
  long residentKb = 0;
};
ResidentBaseline ResetResidentPeak() {
  malloc_trim(0);
  ResidentBaseline b{StatusKb("VmHWM"), StatusKb("VmRSS")};
  std::ofstream("/proc/self/clear_refs") << "5";
  return b;
}

// The bounds on the program's peak over the crawl and on what it holds more at the main menu after
// the crawl than after its first exchange. Over the 2,100 pages of the site the program peaks at
// 22 to 24 MB from run to run and the main menu holds 3.1 to 3.3 MB more at the end. At the peak
// most of it is pixels: the window surfaces, back buffers and list bands of the screen on display
// and the display's own buffer (some 11 MB), and the decoded pictures the platform keeps (4 MB,
// their bound); then the page's own data, and the code of the program and of the libraries it
// loads. What the main menu holds more at the end is what the caches fill up to after the first
// visit, and the allocator's partly used pages: the kept pictures are at their bound with other
// pages' pictures while the main menu's buttons still hold their own 1.2 MB of tiles (+1.3 MB);
// glyphs within the text engine's budget and the faces opened on the way (+0.8 MB); heap pages that
// still hold a few live blocks (+0.7 MB); pages of the mapped files (+0.2 MB). The crawl's own
// record of the pages is not counted (RecordArena). The aim for the growth stays below 2 MB; the
// bounds sit just above what the program reaches now.
constexpr long kProgramPeakBoundKb = 25 * 1024;
constexpr long kMainMenuGrowthBoundKb = 4 * 1024;

// A text drawn outside its cell or window, cut without an ellipsis, or wrapped with a word broken
// inside itself that a smaller size would have kept whole, fails the crawl. The environment
// variable ZORV_CRAWL_TEXT_AUDIT=report lists the findings without failing.
constexpr bool kTextFindingsFail = true;
bool TextFindingsFail() {
  const char* mode = std::getenv("ZORV_CRAWL_TEXT_AUDIT");
  return kTextFindingsFail && !(mode != nullptr && std::string(mode) == "report");
}

// Long lists (more than 30 rows, icons or entries) whose rows all lead to pages already reached
// (a hundred participants on one page of their own, 121 countries): once eight rows of one window
// in a row have led nowhere new, the crawl taps only every tenth and the last of the rest beyond
// the first screens. Each skipped tap would scroll down from the top again to show a page already checked; a list
// whose taps keep finding new pages is tapped through. Every row is still drawn, and audited.
constexpr int kLongList = 30;
constexpr int kFirstScreenRows = 12;
constexpr int kRepeatsBeforeSampling = 8;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Whether the crawl leaves out a target of a long list (above), given how many taps of its window
// in a row have led nowhere new.
bool Repetitive(const Target& t, int repeats) {
  if (t.kind != Target::kRow && t.kind != Target::kIcon && t.kind != Target::kComboEntry) return false;
  return t.of > kLongList && t.index >= kFirstScreenRows && repeats >= kRepeatsBeforeSampling && t.index % 10 != 0 &&
         t.index != t.of - 1;
}

// What one tap led to.
struct Outcome {
  bool done = false;                 // the target was found and tapped
  std::string page;                  // the page the program took in; "" for none
  std::vector<ShownMessage> messages;
  std::vector<std::string> queries;  // what the server was asked
  std::vector<std::string> answered;  // the site's pages that answered them
};

// A page reached, and the taps from the main menu that reach it.
struct State {
  std::string page;
  std::string screen;
  std::vector<Target> path;
};

class Crawl : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::string error;
    ASSERT_TRUE(site_.Load(SourcePath("tests/fixtures/site"), &error)) << error;
    const char* pages = std::getenv("ZORV_CRAWL_PAGES");
    if (kSanitized || (pages != nullptr && std::string(pages) == "hand-written")) LeaveOutWrittenPages();
  }

  // The sanitizer build walks the site without the pages written by the fixture's page generator
  // (a page for every sport, country, day and participant a list offers): they show the same
  // screens as the hand-written pages with other words, and they would make that build's crawl
  // four times as long. Their taps are then answered by the pages that answer any query of their
  // page identifier, which stay even where the generator writes them (the first page of each
  // medal view, Norway's page, the first venue). The normal build walks them all, unless the
  // environment variable ZORV_CRAWL_PAGES=hand-written asks for the short walk (a quick look at
  // memory, say).
  void LeaveOutWrittenPages() {
    delivery::Site kept;
    for (const delivery::Page& page : site_.pages()) {
      std::ifstream conf(SourcePath("tests/fixtures/site/pages/" + page.name + "/page.conf"));
      std::string first;
      std::getline(conf, first);
      if (page.matchAid || first.rfind("# Written by tests/fixtures/tools/make_pages.py", 0) != 0) kept.Add(page);
    }
    site_ = kept;
    server_.SetSite(std::move(kept));
  }


  void Tap(int x, int y) {
    ++taps_;
    h().Tap(x, y);
  }
  void TapBarButton(int button) {
    Tap(20 + 92 * (button - 1) + 36, kTop + 652 + 13 + 36);
    Calm();
  }

  // What the screen on display offers and tapping one of it (screen_taps.h, shared with the
  // screen sheet).
  ScreenTaps Taps() {
    return ScreenTaps(h(), [this](int x, int y) { Tap(x, y); }, [this](int button) { TapBarButton(button); }, &drags_);
  }
  std::vector<Target> Offers() { return Taps().Offers(BarButtons()); }
  bool Perform(const Target& t) { return Taps().Perform(t); }

  // ---- what a tap leads to ------------------------------------------------------------------------
  std::string PageOf(const std::string& aid, const std::vector<std::string>& queries) {
    static const std::set<std::string> kLocal = {"A_IN_001", "A_AB_001", "A_AB_006",
                                                 "A_AB_013", "A_ME_010", "A_SC_007"};
    if (kLocal.count(aid)) return "local/" + aid;
    if (queries.empty()) return "?" + aid;
    const delivery::Page* page = site_.Find(queries.back());
    return page ? page->name : "?" + queries.back();
  }

  Outcome Act(const Target& t) {
    Outcome o;
    TakeRequests();
    h().ClearTrace();
    const std::string from = shownPage_;
    o.done = Perform(t);
    Calm();
    for (int i = 0; i < 4; ++i) {
      const ShownMessage shown = Shown();
      if (shown.type < 0) break;
      o.messages.push_back(shown);
      DismissMessage();
      Calm();
    }
    for (const delivery::RecordedRequest& r : TakeRequests())
      if (r.path == delivery::kDeliveryPath) o.queries.push_back(r.query);
    static const std::u16string kAccepted = u"OnResponseFromServer(aid:";
    for (const std::u16string& line : h().TraceLines()) {
      const size_t at = line.find(kAccepted);
      if (at == std::u16string::npos || line.find(u"START") == std::u16string::npos) continue;
      const std::u16string aid = line.substr(at + kAccepted.size(), line.find(u')', at) - at - kAccepted.size());
      o.page = PageOf(WStrToUtf8(aid), o.queries);
    }
    for (const std::string& q : o.queries)
      if (const delivery::Page* page = site_.Find(q)) o.answered.push_back(page->name);
    if (!o.page.empty()) shownPage_ = o.page;
    Check(t, o);
    // Texts drawn since the tap: on the screen it was made on (a drop-down list, a scrolled
    // list), or on the page it led to.
    AuditTexts(o.page.empty() || o.page == from ? from : from + " -> " + o.page);
    // Where the resident peak grew most, for the closing line.
    const long peak = StatusKb("VmHWM");
    if (peakKb_ > 0 && peak - peakKb_ > largestRiseKb_) {
      largestRiseKb_ = peak - peakKb_;
      largestRiseAt_ = o.page.empty() ? shownPage_ : o.page;
    }
    peakKb_ = std::max(peakKb_, peak);
    if (MemoryDetail() && shownPage_ == "stress-article" && !stressShown_) {
      stressShown_ = true;
      PrintResidentParts("on stress-article", ReadResidentParts());
    }
    return o;
  }

  // After every tap: the busy state is over, the picture folder holds the files of the page on
  // display, and any message is one the site provokes on purpose.
  void Check(const Target& t, const Outcome& o) {
    const std::string where = Describe(t) + " -> " + (o.page.empty() ? "no page" : o.page);
    if (Busy() != 0) problems_.push_back(where + ": still busy");
    std::set<std::string> want, have;
    if (const delivery::Page* page = PageNamed(shownPage_))
      for (const delivery::Attachment& a : page->attachments) want.insert(a.contentId);
    const fs::path pictures = fs::path(device_.path()) / "Application Data/Zorv/Image";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(pictures, ec)) have.insert(e.path().filename().string());
    if (want != have) {
      std::string list;
      for (const std::string& f : have) list += " " + f;
      problems_.push_back(where + ": picture folder holds [" + list + " ] for " + shownPage_);
    }
    for (const ShownMessage& m : o.messages) {
      const std::string asked = o.queries.empty() ? "" : o.queries.back();
      const delivery::Page* page = asked.empty() ? nullptr : site_.Find(asked);
      // The failure pages, the placeholder page's notice, and a medal-table row without a page of
      // its own: the table asks for its empty query all the same, and the server has no page.
      const bool onPurpose = (page != nullptr && page->name.rfind("fault-", 0) == 0) ||
                             m.text == "Contruction !!" || (!o.queries.empty() && asked.empty());
      std::ostringstream text;
      text << m;
      messages_[text.str()]++;
      if (!onPurpose) problems_.push_back(where + ": message " + text.str() + " after " + asked);
    }
  }

  // The audit's findings since the last look, each text kept once (with where it was first seen)
  // however often and on however many pages it is drawn again.
  void AuditTexts(const std::string& where) {
    if (!audit_) return;
    for (const PalTextAudit::Finding& f : audit_->Take()) {
      const std::string key = std::to_string(static_cast<int>(f.kind)) + "|" + WStrToUtf8(f.text);
      if (!textFindingKeys_.insert(key).second) continue;
      textFindings_.push_back(where + ": " + PalTextAudit::Describe(f));
      if (f.kind == PalTextAudit::Kind::kBroken) ++brokenWords_;
    }
  }

  const delivery::Page* PageNamed(const std::string& name) const {
    for (const delivery::Page& p : site_.pages())
      if (p.name == name) return &p;
    return nullptr;
  }

  // The requests the server has seen since the last call, each checked to ask for a page of the
  // site. They are taken from the server's log, so a crawl of thousands of requests keeps none.
  std::vector<delivery::RecordedRequest> TakeRequests() {
    std::vector<delivery::RecordedRequest> taken = server_.TakeRequests();
    requestCount_ += taken.size();
    for (const delivery::RecordedRequest& r : taken)
      if (r.path != delivery::kDeliveryPath || (!r.query.empty() && site_.Find(r.query) == nullptr))
        problems_.push_back("asked for a page outside the site: " + r.target);
    return taken;
  }

  // ---- getting to a page --------------------------------------------------------------------------
  bool AtState(const State& s) {
    return shownPage_ == s.page && ScreenName() == s.screen && Shown().type < 0 && TopLevelWindows() == topLevel_;
  }
  int TopLevelWindows() {
    int n = 0;
    for (const PalWindowInfo& w : h().Windows()) n += w.depth == 0 && w.visible ? 1 : 0;
    return n;
  }

  // Home, then the state's taps again. The medal view and the weather place the main menu
  // remembers are forgotten first, so its tiles lead where they led when the path was found.
  bool Replay(const State& s) {
    ++replays_;
    if (ScreenName() != "ZorvTesra_MainMenuDlg") Act(Target{Target::kHome, u"", 0, 0});
    if (ScreenName() != "ZorvTesra_MainMenuDlg") return false;
    h().OnUi([] {
      SetMedalURL(u"");
      SetWeatherURL(u"");
    });
    for (const Target& t : s.path)
      if (Act(t).page.empty()) return false;
    return AtState(s);
  }

  // Back to the state after a tap: nothing to do when it stayed, else the back button, else a
  // replay.
  bool Return(const State& s) {
    if (AtState(s)) return true;
    Act(Target{Target::kBack, u"", 0, 0});
    return AtState(s) || Replay(s);
  }

  delivery::Site site_;
  std::unique_ptr<PalTextAudit> audit_;
  std::set<std::string> textFindingKeys_;
  std::vector<std::string> textFindings_;
  size_t brokenWords_ = 0;  // of them, wrapped lines broken inside a word
  std::string shownPage_;
  std::vector<std::string> problems_;
  RecordArena records_;
  std::map<std::string, int> messages_;
  int taps_ = 0;
  int drags_ = 0;
  int replays_ = 0;
  int skipped_ = 0;
  size_t requestCount_ = 0;
  int topLevel_ = 0;
  long peakKb_ = 0;
  long largestRiseKb_ = 0;
  std::string largestRiseAt_;
  bool stressShown_ = false;
};

TEST_F(Crawl, EveryPageOfTheSiteByTapsAlone) {
  const auto began = std::chrono::steady_clock::now();
  audit_ = std::make_unique<PalTextAudit>();
  const ResidentBaseline before = ResetResidentPeak();
  if (MemoryDetail()) PrintResidentParts("before the program", ReadResidentParts());
  Start();
  ASSERT_EQ(ScreenName(), "ZorvTesra_MainMenuDlg");
  const long rssStarted = StatusKb("VmRSS");
  AuditTexts("local/A_IN_001");
  // One page from the server and home again before counting: the communication library keeps
  // the device root and its dump folder open from its first exchange on, for every later one.
  Request(u"aid=A_HE_002&cateid=10");
  TapBarButton(1);
  ASSERT_EQ(ScreenName(), "ZorvTesra_MainMenuDlg");
  TakeRequests();
  ASSERT_TRUE(server_.WaitForFinishedConnections(requestCount_, 10000));
  shownPage_ = "local/A_IN_001";
  AuditTexts(shownPage_);
  topLevel_ = TopLevelWindows();
  // The main menu's resident size once the program has taken its first page: heap freed by then
  // goes back to the system first, here and at the end alike, so the two figures compare what the
  // program still holds.
  malloc_trim(0);
  const long rssMainMenuFirst = StatusKb("VmRSS");
  const long fileMainMenuFirst = StatusKb("RssFile");
  const long recordsMainMenuFirst = records_.ResidentKb();
  if (MemoryDetail()) PrintResidentParts("at the main menu, first", ReadResidentParts());
  size_t gdiAtStart = 0;
  h().OnUi([&] { gdiAtStart = PalGdiObjectCount(); });
  const size_t descriptorsAtStart = OpenDescriptorCount();

  std::deque<State> todo{State{"local/A_IN_001", "ZorvTesra_MainMenuDlg", {}}};
  std::pmr::map<std::pmr::string, std::pmr::string, TextOrder> reached(&records_);  // page -> how
  std::pmr::set<std::pmr::string, TextOrder> shownOnScreen(&records_);
  reached.emplace("local/A_IN_001", "start");
  shownOnScreen.emplace("local/A_IN_001");
  while (!todo.empty()) {
    const State s = todo.front();
    todo.pop_front();
    if (!AtState(s) && !Replay(s)) {
      problems_.push_back(s.page + ": the path no longer leads there");
      continue;
    }
    const std::vector<Target> offers = Offers();
    std::map<std::tuple<int, std::u16string, int>, int> repeats;  // per window: taps in a row to nothing new
    for (const Target& t : offers) {
      int& repeat = repeats[std::make_tuple(static_cast<int>(t.kind), t.window, t.ordinal)];
      if (Repetitive(t, repeat)) {
        ++skipped_;
        continue;
      }
      if (!AtState(s) && !Replay(s)) {
        problems_.push_back(s.page + ": lost before " + Describe(t));
        break;
      }
      const Outcome o = Act(t);
      if (!o.done) problems_.push_back(s.page + ": " + Describe(t) + " could not be tapped");
      bool fresh = !o.page.empty() && !reached.count(o.page);
      for (const std::string& page : o.answered) fresh = fresh || !reached.count(page);
      repeat = fresh ? 0 : repeat + 1;
      const std::string how = s.page + " " + Describe(t);
      for (const std::string& page : o.answered)
        if (!reached.count(page)) reached.emplace(std::string_view(page), std::string_view(how));
      if (o.page.empty()) continue;
      if (!reached.count(o.page)) reached.emplace(std::string_view(o.page), std::string_view(how));
      const bool screen = !ScreenName().empty() && HasScreen(CurrentAid());
      if (screen && !shownOnScreen.count(o.page)) {
        shownOnScreen.emplace(std::string_view(o.page));
        std::vector<Target> path = s.path;
        path.push_back(t);
        todo.push_back(State{o.page, ScreenName(), path});
      }
      if (!Return(s)) problems_.push_back(s.page + ": cannot return after " + Describe(t));
    }
  }

  // Home again: what the crawl leaves behind is what the main menu holds after start.
  TapBarButton(1);
  TakeRequests();
  ASSERT_TRUE(server_.WaitForFinishedConnections(requestCount_, 10000));
  size_t gdiAtEnd = 0;
  h().OnUi([&] { gdiAtEnd = PalGdiObjectCount(); });
  EXPECT_EQ(gdiAtEnd, gdiAtStart) << "GDI objects left over";
  EXPECT_EQ(OpenDescriptorCount(), descriptorsAtStart) << "descriptors left over";
  malloc_trim(0);
  const long rssMainMenuLast = StatusKb("VmRSS");
  const long fileMainMenuLast = StatusKb("RssFile");
  const long recordsKb = records_.ResidentKb() - recordsMainMenuFirst;
  const long growthKb = rssMainMenuLast - rssMainMenuFirst - recordsKb;
  if (MemoryDetail()) PrintResidentParts("at the main menu, last", ReadResidentParts());
  AuditTexts(shownPage_);

  // Every page of the site and every local page, by taps alone.
  std::set<std::string> expected = {"local/A_IN_001", "local/A_AB_001", "local/A_AB_006",
                                    "local/A_AB_013", "local/A_ME_010", "local/A_SC_007"};
  for (const delivery::Page& p : site_.pages()) expected.insert(p.name);
  std::set<std::string> got;
  for (const auto& [page, how] : reached) got.emplace(page);
  for (const std::string& p : expected)
    if (!got.count(p)) problems_.push_back(p + ": never reached");
  for (const std::string& p : got)
    if (!expected.count(p))
      problems_.push_back(p + ": reached, but not a page of the site (" + std::string(reached.find(p)->second) + ")");
  // Shown on a screen: every page whose identifier has a screen, but the failure pages, of which
  // only those whose answer is stored all the same.
  std::set<std::string> expectedOnScreen;
  for (const std::string& p : expected) {
    const bool local = p.rfind("local/", 0) == 0;
    const delivery::Page* page = local ? nullptr : PageNamed(p);
    const std::string aid = local ? p.substr(6) : delivery::Site::PageIdOf(page->queries.at(0));
    const bool failure = p.rfind("fault-", 0) == 0;
    if (HasScreen(aid) && (!failure || kStoredFailurePages.count(p))) expectedOnScreen.insert(p);
  }
  for (const std::string& p : expectedOnScreen)
    if (!shownOnScreen.count(p)) problems_.push_back(p + ": reached, but never shown on a screen");
  for (const std::string_view p : shownOnScreen)
    if (!expectedOnScreen.count(std::string(p)))
      problems_.push_back(std::string(p) + ": shown on a screen, though it has none");

  std::string report;
  for (size_t i = 0; i < problems_.size() && i < 60; ++i) report += "\n  " + problems_[i];
  EXPECT_TRUE(problems_.empty()) << problems_.size() << " problems:" << report;

  const long peakKb = StatusKb("VmHWM");
  const long programPeakKb = peakKb - before.residentKb;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("crawl: %zu pages reached of %zu, %zu shown on a screen; %d taps, %d drags, %d replays, %d rows of "
              "long lists left out; %.1f s\n"
              "crawl: the program's peak resident memory %.1f MB (%.1f MB once it showed the main menu); "
              "largest rise of the peak %.1f MB, on %s\n"
              "crawl: peak RSS %.1f MB for the whole test process (program, harness, and the delivery server "
              "with the site loaded), %.1f MB of it before the program started\n",
              got.size(), expected.size(), shownOnScreen.size(), taps_, drags_, replays_, skipped_, seconds,
              programPeakKb / 1024.0, (rssStarted - before.residentKb) / 1024.0, largestRiseKb_ / 1024.0,
              largestRiseAt_.c_str(), std::max(peakKb, before.processPeakKb) / 1024.0, before.residentKb / 1024.0);
  for (const auto& [text, n] : messages_) std::printf("  message %dx %s\n", n, text.c_str());
  std::printf("crawl: resident memory at the main menu %.1f MB after the first exchange, %.1f MB after the crawl; "
              "the program's %+.1f MB (of which %+.1f MB mapped files), the crawl's record of the pages %+.1f MB\n",
              rssMainMenuFirst / 1024.0, rssMainMenuLast / 1024.0, growthKb / 1024.0,
              (fileMainMenuLast - fileMainMenuFirst) / 1024.0, recordsKb / 1024.0);
  std::printf("crawl: text audit: %zu lines drawn, %zu findings (%zu of them words broken inside themselves)%s\n",
              audit_->LinesSeen(), textFindings_.size(), brokenWords_, TextFindingsFail() ? "" : " (reported only)");
  for (const std::string& f : textFindings_) std::printf("  text %s\n", f.c_str());
  if (TextFindingsFail()) {
    std::string listed;
    for (size_t i = 0; i < textFindings_.size() && i < 40; ++i) listed += "\n  " + textFindings_[i];
    EXPECT_TRUE(textFindings_.empty()) << textFindings_.size() << " texts outside their cell or window, cut, or broken inside a word:"
                                       << listed;
  }
  // The sanitizers' shadow memory and quarantine are theirs, not the program's.
  if (!kSanitized) {
    EXPECT_LT(programPeakKb, kProgramPeakBoundKb)
        << "the program's peak resident memory over the crawl is " << programPeakKb / 1024.0 << " MB";
    EXPECT_LT(growthKb, kMainMenuGrowthBoundKb)
        << "the main menu holds " << growthKb / 1024.0
        << " MB more after the crawl than after the first exchange";
  }
  audit_.reset();
}

}  // namespace
