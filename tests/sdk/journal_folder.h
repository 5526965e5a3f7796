#pragma once
// A fresh data folder for each test (named after the process and the test, so parallel runs
// never share one), removed afterwards, and the journal files in it read back line by line.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "support/test_world.h"

namespace sdk_testing {

inline std::vector<nlohmann::json> ReadLines(const std::filesystem::path& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

class JournalFolderTest : public testing_support::TestWorld {
 protected:
  explicit JournalFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override {
    TestWorld::SetUp();
    folder = std::filesystem::temp_directory_path() /
             (prefix_ + std::to_string(::getpid()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
  }
  void TearDown() override {
    TestWorld::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path folder;

 private:
  std::string prefix_;
};

}  // namespace sdk_testing
