// Runs every registered fuzz target over its seed corpus and findings (CORPUS/<target>/*), so
// the corpus stays a regression test without a fuzzing build. A crash or abort fails the run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_target.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS-FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path corpus = argv[1];
  int failures = 0;
  for (const auto& [name, entry] : skywheel_fuzz::Targets()) {
    const auto folder = corpus / name;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
      std::fprintf(stderr, "%s: no corpus at %s\n", name.c_str(), folder.c_str());
      ++failures;
      continue;
    }
    std::vector<std::filesystem::path> inputs;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      if (e.is_regular_file()) inputs.push_back(e.path());
    }
    std::sort(inputs.begin(), inputs.end());
    for (const auto& input : inputs) {
      std::ifstream in(input, std::ios::binary);
      const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      entry(bytes.data(), bytes.size());
    }
    std::printf("%s: %zu inputs\n", name.c_str(), inputs.size());
    if (inputs.empty()) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
