// What tests need to know of their surroundings: the source tree (ZORV_SOURCE_DIR, set by the
// build for every test) and the descriptors the process holds open.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A path below the source tree, e.g. SourcePath("tests/fixtures/site").
inline std::string SourcePath(const std::string& relative) {
  const char* dir = std::getenv("ZORV_SOURCE_DIR");
  return std::string(dir ? dir : ".") + "/" + relative;
}

// How many descriptors the process has open now.
inline size_t OpenDescriptorCount() {
  size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    ++n;
  }
  return n;
}
