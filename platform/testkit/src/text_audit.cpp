#include "pal/text_audit.h"

#include <mutex>

#include "pal/gdi.h"
#include "pal/wstr.h"

struct PalTextAudit::State {
  int tolerance = 1;
  mutable std::mutex mutex;
  std::vector<Finding> findings;
  size_t lines = 0;
  // Where lines of the last wrapped text seen may start: its lines come one after another.
  std::u16string wrappedText;
  std::vector<char> lineStarts;
};

namespace {

// Sides of `a` that stand more than `tolerance` pixels beyond `b`: left, top, right, bottom.
struct Sides {
  bool left = false, top = false, right = false, bottom = false;
  bool any() const { return left || top || right || bottom; }
};
Sides Beyond(const RECT& a, const RECT& b, int tolerance) {
  return Sides{b.left - a.left > tolerance, b.top - a.top > tolerance, a.right - b.right > tolerance,
               a.bottom - b.bottom > tolerance};
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; }
bool IsLineFeed(char16_t c) {
  return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The word [from, to) of `text` that a line ending at `end` ends inside, when no line may start
// there and the word fits `width` at the smallest size wrapped text is drawn in; else empty.
std::u16string WordBrokenAt(HDC dc, std::u16string_view text, const std::vector<char>& starts, size_t end,
                            int fontCell, int width) {
  while (end < text.size() && IsSpace(text[end])) ++end;
  if (end == 0 || end >= text.size() || IsLineFeed(text[end]) || starts[end]) return {};
  size_t from = end, to = end;
  while (from > 0 && !starts[from]) --from;
  while (to < text.size() && !starts[to]) ++to;
  while (to > from && (IsSpace(text[to - 1]) || IsLineFeed(text[to - 1]))) --to;
  const std::u16string_view word = text.substr(from, to - from);
  const int smallest = PalSmallestWrappedCell(fontCell);
  if (PalTextWidthAtCell(dc, word.data(), static_cast<int>(word.size()), smallest) > width) return {};
  return std::u16string(word);
}

// The broken word of a line of a wrapped text, if any.
std::u16string LineBrokenWord(const PalDrawnText& line, PalTextAudit::State& state) {
  if (!line.drawText || !line.wrapped || !line.hasRect || line.start == SIZE_MAX || line.length == 0 ||
      line.line.size() != line.length)  // a line cut with an ellipsis ends where it says so
    return {};
  const std::u16string_view text = line.given;
  const size_t end = line.start + line.length;
  if (end >= text.size()) return {};
  if (state.wrappedText != text) {
    state.wrappedText.assign(text);
    PalLineStarts(text.data(), text.size(), &state.lineStarts);
  }
  return WordBrokenAt(line.dc, text, state.lineStarts, end, line.fontCell, line.rect.right - line.rect.left);
}

}  // namespace

std::u16string PalTextAudit::BrokenWord(HDC dc, std::u16string_view text, size_t lineEnd, int fontCell, int width) {
  std::vector<char> starts;
  PalLineStarts(text.data(), text.size(), &starts);
  if (lineEnd > text.size()) return {};
  return WordBrokenAt(dc, text, starts, lineEnd, fontCell, width);
}

namespace {

void Observe(const PalDrawnText& line, void* context) {
  auto* state = static_cast<PalTextAudit::State*>(context);
  std::lock_guard<std::mutex> lock(state->mutex);
  ++state->lines;
  std::u16string broken = LineBrokenWord(line, *state);
  if (!broken.empty()) {
    PalTextAudit::Finding f;
    f.kind = PalTextAudit::Kind::kBroken;
    f.text.assign(line.given);
    f.line.assign(line.line);
    f.rect = line.rect;
    f.ink = line.ink;
    f.bounds = line.rect;
    f.word = std::move(broken);
    state->findings.push_back(std::move(f));
  }
  if (Empty(line.ink)) return;
  PalTextAudit::Finding f;
  f.text.assign(line.given);
  f.line.assign(line.line);
  f.rect = line.hasRect ? line.rect : line.cell;
  f.ink = line.ink;
  // Against the text's own rectangle.
  if (line.hasRect && Beyond(line.ink, line.rect, state->tolerance).any()) {
    f.kind = line.clipped ? PalTextAudit::Kind::kCut : PalTextAudit::Kind::kOutside;
    f.bounds = line.rect;
    state->findings.push_back(std::move(f));
    return;
  }
  // Against the window or bitmap: only on a side where the text's rectangle lies inside it.
  // Without a rectangle, the line's start stands for it on the left and the cell elsewhere, so
  // a line that starts inside and runs off the edge counts.
  const Sides out = Beyond(line.ink, line.surface, state->tolerance);
  const RECT& own = f.rect;
  const RECT& s = line.surface;
  const bool right = out.right && (line.hasRect ? own.right <= s.right : own.left >= s.left && own.left < s.right);
  const bool cut = (out.left && own.left >= s.left) || (out.top && own.top >= s.top) || right ||
                   (out.bottom && own.bottom <= s.bottom);
  if (cut) {
    f.kind = PalTextAudit::Kind::kWindow;
    f.bounds = line.surface;
    state->findings.push_back(std::move(f));
  }
}

std::string RectText(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

}  // namespace

PalTextAudit::PalTextAudit(int tolerance) : state_(std::make_unique<State>()) {
  state_->tolerance = tolerance;
  PalSetTextObserver(&Observe, state_.get());
}

PalTextAudit::~PalTextAudit() { PalSetTextObserver(nullptr, nullptr); }

std::vector<PalTextAudit::Finding> PalTextAudit::Take() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  std::vector<Finding> out;
  out.swap(state_->findings);
  return out;
}

size_t PalTextAudit::LinesSeen() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->lines;
}

std::string PalTextAudit::Describe(const Finding& f) {
  static const char* const kKinds[] = {"outside", "cut", "window", "broken"};
  auto shortened = [](const std::u16string& s) {
    std::string u = WStrToUtf8(s.size() > 40 ? s.substr(0, 40) + u"..." : s);
    return "'" + u + "'";
  };
  std::string out = std::string(kKinds[static_cast<int>(f.kind)]) + ": " + shortened(f.text);
  if (f.line != f.text) out += " (line " + shortened(f.line) + ")";
  if (f.kind == Kind::kBroken) return out + " inside " + shortened(f.word) + " in " + RectText(f.bounds);
  return out + " ink " + RectText(f.ink) + " beyond " + RectText(f.bounds);
}
