// The picture set of ZorvTesraImage.dll: every identifier with its size and file format, and the
// painter that draws its stand-in artwork.
#pragma once

#include <cstdint>
#include <vector>

#include "artkit.h"

namespace artgen {

enum class Format { Png, Jpeg };

struct Picture {
  uint32_t id;
  int width;
  int height;
  Format format;
};

// Every picture, sorted by identifier.
const std::vector<Picture>& Catalogue();

// Draws the picture's artwork onto a canvas of its size.
artkit::Canvas Paint(const Picture& p);

// Paints and encodes; false only if the encoder fails.
bool Render(const Picture& p, std::vector<uint8_t>& bytes);

}  // namespace artgen
