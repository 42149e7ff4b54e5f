// Decoded pictures of module resources, kept for later loads (the resource bitmaps of
// Shell_LoadImageResource and the images of the imaging factory's CreateImageFromResource).
//
// A loaded module's resources are constant bytes, so a picture decoded once stays right for as
// long as the module is loaded. Each load still looks the resource up (a freed module or a
// missing identifier finds nothing, as before) and a kept picture is used only while the
// resource's bytes are the ones it was decoded from. Picture files are never kept: their content
// changes under the same name. The kept pictures are bounded in total size; the least recently
// used go first, and a picture larger than the bound is decoded for each load.
#pragma once

#include <cstddef>
#include <memory>

#include "pal/picture.h"
#include "pal/types.h"

using PalKeptPicture = std::shared_ptr<const PalPicture>;

// The decoded resource `id` of type `type` of `module` (null: the executable), or null when it
// is missing or cannot be decoded. The picture is shared with later loads: it must not change.
PalKeptPicture PalResourcePicture(HMODULE module, UINT id, LPCWSTR type);

// The bound on the kept pictures' pixels, in bytes: what the pages reuse from one to the next
// (the menu's background and tiles, the navigation bar, a section's frame and pictograms). Over a
// walk through every page of a site, 4 MB is decoded again for fewer than one load in a hundred,
// where 3 MB already misses one in fourteen and more keeps pictures no page asks for again.
// Lowering it lets go of the least recently used pictures at once.
constexpr size_t kPalKeptPictureBytes = 4u * 1024 * 1024;
void PalSetKeptPictureLimit(size_t bytes);

// What is kept now: the number of pictures and their bytes of pixels.
size_t PalKeptPictureCount();
size_t PalKeptPictureBytes();
