// The resource directory a module carries in place of the platform's resource section.
// A module that holds resources exports one data symbol, `ZorvResourceDirectory`, that
// FindResource/LoadResource/LockResource/SizeofResource read through the module handle.
#pragma once

#include <cstdint>

extern "C" {

struct PalResourceEntry {
  char type[16];    // resource type name, ASCII upper case, NUL-terminated ("GIF")
  uint32_t id;      // numeric identifier
  uint32_t offset;  // byte offset into PalResourceDirectory::data
  uint32_t size;    // byte count
};

// Entries are sorted by (type, id) so a lookup can bisect.
struct PalResourceDirectory {
  uint32_t magic;  // kPalResourceMagic
  uint32_t count;
  const PalResourceEntry* entries;
  const uint8_t* data;
};

}  // extern "C"

constexpr uint32_t kPalResourceMagic = 0x5253455A;  // "ZESR"
#define PAL_RESOURCE_DIRECTORY_SYMBOL "ZorvResourceDirectory"
