// The text-bounds audit: while one lives, every line of text drawn through DrawText, ExtTextOut
// or TextOut is checked against the rectangle it belongs to, and what a person would see go
// wrong is kept as a finding:
//   - outside: ink beyond the rectangle given for the text (DrawText with DT_NOCLIP, or
//     ExtTextOut with a rectangle it does not clip to): the text runs over its neighbours;
//   - cut: ink clipped away by the rectangle given (DrawText, ExtTextOut with ETO_CLIPPED): part
//     of the text is lost without an ellipsis saying so (a line shortened to fit and ended with
//     "..." is fine; one that still does not fit is cut all the same, and so is a line of a
//     wrapped text that falls below its rectangle);
//   - window: ink clipped away by the edge of the window or bitmap drawn on, where the text's
//     own rectangle (or, without one, where the line starts) lies inside that edge. A rectangle
//     that itself crosses the edge is content scrolled partly out of view, which is no fault;
//   - broken: a line of a word-wrapped text (DrawText with DT_WORDBREAK) that ends inside a
//     word, where the line-breaking rules allow no break, although the word would fit the
//     rectangle's width at the smallest size a wrapped text may be drawn in
//     (PalSmallestWrappedCell of its font's cell).
// A text's ink is the pixels its glyphs cover at least half, so a faint anti-aliased fringe is
// never a finding; `tolerance` pixels beyond an edge are not counted either.
//
// One audit at a time per process; it hooks the drawing layer's text observer.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pal/types.h"

class PalTextAudit {
 public:
  enum class Kind { kOutside, kCut, kWindow, kBroken };
  struct Finding {
    Kind kind = Kind::kCut;
    std::u16string text;  // the caller's whole text
    std::u16string line;  // the line drawn
    RECT rect{};          // the text's rectangle (its cell when the caller gave none)
    RECT ink{};           // what the glyphs would cover
    RECT bounds{};        // the edge that cut it: rect for outside, cut and broken, the surface for window
    std::u16string word;  // broken: the word the line ends inside
  };

  explicit PalTextAudit(int tolerance = 1);
  ~PalTextAudit();
  PalTextAudit(const PalTextAudit&) = delete;
  PalTextAudit& operator=(const PalTextAudit&) = delete;

  // The findings since the last call, oldest first; the audit forgets them.
  std::vector<Finding> Take();
  // Lines of text seen since the audit began.
  size_t LinesSeen() const;

  // "cut: 'Medal table of...' (line 'Medal t') ink (10,4)-(130,20) beyond (10,4)-(80,24)", UTF-8;
  // "broken: 'Biathlon - ...' (line 'Biathl') inside 'Biathlon' in (10,4)-(80,60)".
  static std::string Describe(const Finding& finding);

  // The word a line of `text` that ends at `lineEnd` (spaces after it are passed over) ends
  // inside, drawn in the DC's font with cell height `fontCell` into a rectangle `width` wide:
  // empty when a line may start there or the word does not fit `width` even at the smallest
  // size a wrapped text is drawn in. What the broken finding asks of each wrapped line.
  static std::u16string BrokenWord(HDC dc, std::u16string_view text, size_t lineEnd, int fontCell, int width);

  struct State;

 private:
  std::unique_ptr<State> state_;
};
