#pragma once
// A fuzz target is one function over one input, registered by name:
//
//   SKYWHEEL_FUZZ_TARGET(prefs_file) { ... use data, size ... return 0; }
//
// The same target source builds a libFuzzer executable (fuzz_main.cpp, "fuzz" preset) and joins
// the corpus replay that `make test` runs with the normal compiler (replay_main.cpp). A target
// aborts on a broken invariant; bad input itself must only be refused.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace skywheel_fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

std::map<std::string, Entry>& Targets();

struct Registration {
  Registration(const char* name, Entry entry) { Targets()[name] = entry; }
};

// Aborts with a message naming the invariant: a fuzzer finding, never a bad input.
[[noreturn]] void Broken(const char* what);

}  // namespace skywheel_fuzz

#define SKYWHEEL_FUZZ_TARGET(name)                                                                  \
  static int FuzzOne_##name(const std::uint8_t* data, std::size_t size);                            \
  static const ::skywheel_fuzz::Registration fuzzRegistration_##name(#name, &FuzzOne_##name);        \
  static int FuzzOne_##name(const std::uint8_t* data, std::size_t size)
