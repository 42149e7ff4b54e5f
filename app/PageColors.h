// The colours the pages draw with, named once. The frame and every framed screen see them by
// their short names; a screen that names a colour by what it colours (kTimeColor) says which of
// these it is.
#pragma once

#include "pal/types.h"

struct PageColors {
  // Texts on the dark bands, panels and lists.
  static constexpr COLORREF kWhite = RGB(255, 255, 255);
  // Headings on the light band of an article.
  static constexpr COLORREF kBlack = RGB(0, 0, 0);
  // Times of day beside the light-blue clock and dial.
  static constexpr COLORREF kPaleBlue = RGB(0xBF, 0xDD, 0xFA);
  // Figures that stand out from their labels: medal counts, weather values.
  static constexpr COLORREF kGreen = RGB(0x80, 0xAD, 0x2B);
};
