// Makers of the concrete backends, for the selection code.
#pragma once

#include "pal/backend.h"

std::unique_ptr<PalBackend> PalMakeHeadlessBackend();
std::unique_ptr<PalBackend> PalMakeSdlBackend();
