// The command line: options anywhere, clear errors with exit code 1, a headless run's summary.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

// Calls the command line's entry point in this process with made-up arguments and checks the exit
// code and captured text. The argument pointers lead into a by-value copy of the words, which
// lives until the call returns, and the program's name fills slot 0 as in a real launch.
int RunArgs(std::vector<std::string> words) {
  std::vector<char*> argv;
  static std::string name = "skywheel";
  argv.push_back(name.data());
  for (auto& w : words) argv.push_back(w.data());
  return skywheel::RunCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, UserErrorsExitWithOne) {
  // "12x" begins with a valid number, so the whole word has to be parsed; "10x10" is well formed
  // and must be refused for its values.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"},          {"--frames", "-3"},     {"--frames", "12x"}, {"--seed", "minus"},
      {"--size", "100"},     {"--size", "10x10"},    {"--bogus"},         {"dance"},
      {"--data-dir"},        {"--screenshot"},
  };
  for (const auto& words : bad) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunArgs(words), 1) << words.front();
    // Ends the capture within each round, since the next one starts its own.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("skywheel: "), std::string::npos) << err;
  }
}

TEST(CommandLine, HelpExplainsEveryCommand) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunArgs({"--help"}), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* word : {"--headless", "--frames", "--seed", "--data-dir", "--screenshot", "--size", "prefs list",
                           "prefs set", "prefs reset", "assets check"}) {
    EXPECT_NE(out.find(word), std::string::npos) << word;
  }
}

TEST(CommandLine, HeadlessRunPrintsAOneLineSummary) {
  testing::internal::CaptureStdout();
  const std::string dir = testing::TempDir() + "skywheel-cli-run";
  EXPECT_EQ(RunArgs({"--headless", "--frames", "30", "--seed", "7", "--data-dir", dir}), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("30 frames"), std::string::npos) << out;
  // Headless frames have a fixed step of 1/60 s, so 30 of them make 0.50 s.
  EXPECT_NE(out.find("0.50 s game time"), std::string::npos) << out;
}

}  // namespace
