#include "pal/text_audit.h"

#include <mutex>

#include "pal/gdi.h"
#include "pal/wstr.h"

struct PalTextAudit::State {
  int tolerance = 1;
  mutable std::mutex mutex;
  std::vector<Finding> findings;
  size_t lines = 0;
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

void Observe(const PalDrawnText& line, void* context) {
  auto* state = static_cast<PalTextAudit::State*>(context);
  std::lock_guard<std::mutex> lock(state->mutex);
  ++state->lines;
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
  static const char* const kKinds[] = {"outside", "cut", "window"};
  auto shortened = [](const std::u16string& s) {
    std::string u = WStrToUtf8(s.size() > 40 ? s.substr(0, 40) + u"..." : s);
    return "'" + u + "'";
  };
  std::string out = std::string(kKinds[static_cast<int>(f.kind)]) + ": " + shortened(f.text);
  if (f.line != f.text) out += " (line " + shortened(f.line) + ")";
  return out + " ink " + RectText(f.ink) + " beyond " + RectText(f.bounds);
}
