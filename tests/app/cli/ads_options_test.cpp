// The ads options of the command line: values checked with clear errors, the network's options
// only with the simulated network, and headless runs that take the simulated path.
#include "app/ads_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// Builds an argument array that points into the strings themselves. The words are taken by value,
// so they are writable and live until the command returns; the program name goes first, as in a
// real start.
int RunCli(std::vector<std::string> words) {
  std::vector<char*> argv;
  static std::string name = "skywheel";
  argv.push_back(name.data());
  for (auto& w : words) argv.push_back(w.data());
  return skywheel::RunCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Walks the words as a command line would and stops at the first one that is not taken. The
// options are checked together only if no word gave an error, so the first error is the one kept.
skywheel::AdsOptions Parse(std::vector<std::string> words, std::string& error) {
  skywheel::AdsOptions ads;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Hands over the following word and moves the index onto it, so a value is not read again as
    // an option: for "--ads simulated" the index goes from 0 to 1 here and the loop ends at 2. At
    // the end of the list it returns false and leaves the output alone.
    auto next = [&](std::string& out) {
      if (i + 1 >= words.size()) return false;
      out = words[++i];
      return true;
    };
    if (skywheel::ParseAdsOption(words[i], next, ads, error) != skywheel::AdsOptionResult::Taken) break;
  }
  if (error.empty()) error = skywheel::CheckAdsOptions(ads);
  return ads;
}

TEST(AdsOptions, ReadTheSimulatedNetworksSettings) {
  std::string error;
  const auto ads = Parse({"--ads", "simulated", "--ads-load-delay", "0.25", "--ads-fill-rate", "0.6",
                          "--ads-display", "3", "--ads-fail-load", "--ads-fail-show"},
                         error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(ads.simulated);
  EXPECT_DOUBLE_EQ(ads.network.loadDelaySeconds, 0.25);
  EXPECT_DOUBLE_EQ(ads.network.fillRate, 0.6);
  EXPECT_DOUBLE_EQ(ads.network.displaySeconds, 3.0);
  EXPECT_TRUE(ads.network.failLoad);
  EXPECT_TRUE(ads.network.failShow);

  // The same error string is passed again; Parse does not clear it, so it has to be empty at this
  // point.
  const auto editor = Parse({"--ads", "editor"}, error);
  EXPECT_EQ(error, "");
  EXPECT_FALSE(editor.simulated);
}

// These go through the whole command line, so the exit code and the printed text are tested along
// with the parser. The rates lie just outside 0 to 1 on both sides. The nan case matters because
// comparisons such as less than are false for it, and a plain range test can let it through.
TEST(AdsOptions, BadValuesAreUserErrors) {
  const std::vector<std::vector<std::string>> bad = {
      {"--ads"},
      {"--ads", "device"},
      {"--ads", "simulated", "--ads-fill-rate", "1.5"},
      {"--ads", "simulated", "--ads-fill-rate", "-0.1"},
      {"--ads", "simulated", "--ads-load-delay", "soon"},
      {"--ads", "simulated", "--ads-load-delay", "nan"},
      {"--ads", "simulated", "--ads-display", "0"},
      {"--ads", "simulated", "--ads-display"},
      {"--ads-fail-show"},  // the network's options need the network
      {"--ads", "editor", "--ads-fill-rate", "0.5"},
  };
  for (const auto& words : bad) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCli(words), 1) << testing::PrintToString(words);
    const std::string err = testing::internal::GetCapturedStderr();
    // The message has to name an ads option after the program's name, so an unrelated error does
    // not pass.
    EXPECT_NE(err.find("skywheel: --ads"), std::string::npos) << err;
  }
}

TEST(AdsOptions, HelpListsThem) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunCli({"--help"}), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* word : {"--ads MODE", "editor (default)", "simulated:", "--ads-load-delay",
                           "--ads-fill-rate", "--ads-display", "--ads-fail-load", "--ads-fail-show"}) {
    EXPECT_NE(out.find(word), std::string::npos) << word;
  }
}

// A file that cannot be opened gives an empty text, so a missing journal shows up as a failed
// search in the test.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AdsOptions, AHeadlessRunPlaysWithTheSimulatedNetworkAndJournalsIt) {
  const std::filesystem::path dir = testing::TempDir() + "skywheel-cli-ads";
  // Three runs: ads that work, shows that fail and loads that never fill. The game must reach its
  // last frame with exit code 0 in each.
  for (const auto& extra :
       std::vector<std::vector<std::string>>{{}, {"--ads-fail-show"}, {"--ads-fill-rate", "0"}}) {
    // Cleared on each pass, so the journal read below was written by this run.
    std::filesystem::remove_all(dir);
    // Past the splash, so the game starts its services.
    std::vector<std::string> words = {"--headless", "--frames",         "300",
                                      "--data-dir", dir.string(),       "--ads",
                                      "simulated",  "--ads-load-delay", "0.5"};
    words.insert(words.end(), extra.begin(), extra.end());
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunCli(words), 0) << testing::PrintToString(extra);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("300 frames"), std::string::npos);
    const std::string journal = ReadFile(dir / "ads.jsonl");
    EXPECT_NE(journal.find("\"event\":\"init\""), std::string::npos) << journal;
    EXPECT_NE(journal.find("\"appKeyGiven\":true"), std::string::npos) << journal;
  }
  // By default no ad service runs at all.
  std::filesystem::remove_all(dir);
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunCli({"--headless", "--frames", "300", "--data-dir", dir.string()}), 0);
  testing::internal::GetCapturedStdout();
  // The folder was emptied before this run, so a journal found here could only come from the run
  // without ads options.
  EXPECT_FALSE(std::filesystem::exists(dir / "ads.jsonl"));
  std::filesystem::remove_all(dir);
}

}  // namespace
