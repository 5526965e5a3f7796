// `skywheel roads build|check|measure`: the designs written as templates with the road table, a
// stale template caught, and a broken design refused with nothing written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/commands.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Runs the roads command in this process, on the repository's own designs and on broken copies,
// and checks exit codes, messages and written files. Output goes to a temporary folder, so the
// source tree is only read. ReadText returns raw bytes, which makes the comparison of built and
// shipped templates exact.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class RoadsCommand : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("skywheel-roads-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  int Run(std::vector<std::string> args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = skywheel::RunRoadsCommand(args, {});
    out_ = testing::internal::GetCapturedStdout();
    err_ = testing::internal::GetCapturedStderr();
    return rc;
  }
  const fs::path source_{SKYWHEEL_SOURCE_DIR};
  // Built from source_, so it must stay declared after it: members are initialised in order of
  // declaration.
  const fs::path designs_ = source_ / "tools/roads/designs";
  fs::path folder_;
  std::string out_, err_;
};

TEST_F(RoadsCommand, BuildsTheShippedTemplatesAndCatchesAStaleOne) {
  const fs::path out = folder_ / "Roads";
  ASSERT_EQ(Run({"build", designs_.string(), out.string()}), 0) << err_;
  for (int n = 1; n <= 8; ++n) {
    const std::string name = "Road0" + std::to_string(n) + ".json";
    // The shipped templates must match a fresh build byte for byte, so a changed design needs its
    // template rebuilt too.
    EXPECT_EQ(ReadText(out / name), ReadText(source_ / "assets/Prefabs/Course/Roads" / name)) << name;
  }
  EXPECT_THAT(out_, HasSubstr("| # | Road | Character |"));
  EXPECT_THAT(out_, HasSubstr("| 8 | Sky Serpent |"));
  ASSERT_EQ(Run({"check", designs_.string(), out.string()}), 0) << err_;
  // A trailing space leaves the JSON's meaning alone, yet the check must still call the template
  // stale.
  std::ofstream(out / "Road03.json", std::ios::app) << " ";
  EXPECT_EQ(Run({"check", designs_.string(), out.string()}), 1);
  EXPECT_THAT(err_, HasSubstr("Road03.json: not what its design builds"));
  EXPECT_THAT(err_, testing::Not(HasSubstr("Road02.json")));
  // Measuring still succeeds with the altered Road03 in place; only the check compares templates
  // with designs.
  ASSERT_EQ(Run({"measure", designs_.string(), out.string()}), 0) << err_;
  EXPECT_THAT(out_, HasSubstr("Road05: grade x curvature "));
}

TEST_F(RoadsCommand, ABrokenDesignWritesNothing) {
  const fs::path designs = folder_ / "designs", out = folder_ / "Roads";
  fs::create_directories(designs);
  fs::copy_file(designs_ / "Road01.json", designs / "Road01.json");
  std::string text = ReadText(designs_ / "Road02.json");
  // Seven characters are the word and its two quotes. If the design had no such field, replace
  // would throw and end the test.
  text.replace(text.find("\"flags\""), 7, "\"flagz\"");
  std::ofstream(designs / "Road02.json") << text;
  std::ofstream(designs / "Road03.json") << "{\"name\": ";
  EXPECT_EQ(Run({"build", designs.string(), out.string()}), 1);
  EXPECT_THAT(err_, HasSubstr("Road02.json: /flagz: unknown field"));
  EXPECT_THAT(err_, HasSubstr("Road03.json: not valid JSON"));
  // Road01 is a good design, but the faults in the other two must keep it from being written as
  // well.
  EXPECT_FALSE(fs::exists(out / "Road01.json"));
  EXPECT_EQ(Run({"build", (folder_ / "missing").string()}), 1);
  EXPECT_EQ(Run({"draw"}), 1);
}

}  // namespace
