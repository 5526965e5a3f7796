// libFuzzer's entry for an executable built from exactly one target.
#include <cstdio>
#include <cstdlib>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const skywheel_fuzz::Entry entry = [] {
    if (skywheel_fuzz::Targets().size() != 1) {
      std::fprintf(stderr, "a fuzz executable holds one target, not %zu\n", skywheel_fuzz::Targets().size());
      std::abort();
    }
    return skywheel_fuzz::Targets().begin()->second;
  }();
  return entry(data, size);
}
