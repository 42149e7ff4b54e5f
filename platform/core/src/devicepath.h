// Device-path helpers shared inside the platform core.
#pragma once

#include <string>

#include "pal/types.h"

namespace pal {

// Maps errno to the platform's error code.
DWORD ErrorFromErrno(int err);

// Joins the root and a relative host path.
std::string JoinHost(const std::string& folder, const std::string& name);

// Finds the entry of folder whose name equals name ignoring case (exact name first). Returns
// false when there is none.
bool ResolveEntryIgnoringCase(const std::string& folder, const std::string& name, std::string& found);

}  // namespace pal
