// How the message dialog and the list control break a text into lines. Kept apart from the windows
// so that its rules can be tested with any character widths.
//
// Lines end at a line feed (10), where a run of characters grows wider than the width (after the
// space where it overflows, or back at the nearest earlier space), and after kMaxLineChars
// characters as if the width were exceeded there. A word that cannot be broken anywhere means the
// text cannot be shown: the result is then empty and the dialog body stays blank.
#pragma once

#include <functional>
#include <vector>

#include "pal/types.h"

struct TextLine {
  size_t start;   // index of the line's first character
  size_t length;  // characters up to the break, the break character not included
};

constexpr size_t kMaxLineChars = 511;

// charWidth gives the advance of one character in pixels. Returns false (and no lines) when the
// text cannot be shown within width.
bool WrapText(const WCHAR* text, int width, const std::function<int(WCHAR)>& charWidth,
                     std::vector<TextLine>* lines);
