// How every benchmark main answers an argument it does not understand: it names the argument,
// prints its usage line and ends with status 2, measuring nothing. A stray argument must never
// change what is measured.
#pragma once

#include <cstdio>
#include <cstring>

inline int RejectArgument(const char* program, const char* argument, const char* usage) {
  const char* name = std::strrchr(program, '/');
  name = name != nullptr ? name + 1 : program;
  std::fprintf(stderr, "%s: argument not understood: %s\nusage: %s %s\n", name, argument, name, usage);
  return 2;
}
