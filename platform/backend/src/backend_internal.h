// Makers of the concrete backends, for the selection code.
#pragma once

#include "pal/backend.h"

std::unique_ptr<PalBackend> PalMakeHeadlessBackend();
std::unique_ptr<PalBackend> PalMakeSdlBackend();
// A number no screen memory of the process has named before (see PalBackend::ScreenMemory).
uint64_t PalNewScreenGeneration();
