/*
 * Keeps the registry of targets by name and ends the process on a broken invariant.
 */
#include "fuzz_target.h"

#include <cstdio>
#include <cstdlib>

namespace skywheel_fuzz {

std::map<std::string, Entry>& Targets() {
  // Built on first use, so static registrations in other files can rely on it.
  static std::map<std::string, Entry> targets;
  return targets;
}

void Broken(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace skywheel_fuzz
