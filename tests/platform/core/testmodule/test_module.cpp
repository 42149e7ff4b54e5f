// A small library for the loader tests: one export and a resource directory of three entries.
#include <cstdint>

#include "pal/resource_pack.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int ZorvTestAdd(int a, int b) { return a + b; }

namespace {
const uint8_t kData[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',  // 23019: a PNG signature
                         0xFF, 0xD8, 0xFF, 0xD9,                        // 60101: JPEG start/end
                         'h', 'e', 'l', 'l', 'o'};
// Sorted by (type, id).
const PalResourceEntry kEntries[] = {
    {"GIF", 23019, 0, 8},
    {"GIF", 60101, 8, 4},
    {"TEXT", 1, 12, 5},
};
}  // namespace

EXPORT const PalResourceDirectory ZorvResourceDirectory = {kPalResourceMagic, 3, kEntries, kData};
