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

// The bound on the kept pictures' pixels, in bytes: several times what the busiest page shows,
// below what the whole picture library takes decoded. Lowering it lets go of the least recently
// used pictures at once.
constexpr size_t kPalKeptPictureBytes = 16u * 1024 * 1024;
void PalSetKeptPictureLimit(size_t bytes);

// What is kept now: the number of pictures and their bytes of pixels.
size_t PalKeptPictureCount();
size_t PalKeptPictureBytes();
