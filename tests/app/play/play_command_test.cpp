/*
 * Runs the play command in process and checks its exit code and the picture it saves. Each test
 * gets a temporary folder named after itself, which takes both the game's data and the screenshot
 * and is removed afterwards. Code 0 means success, and 2 is expected when the picture cannot be
 * written.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/commands.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

namespace fs = std::filesystem;

// Runs the command; one that opens GL keeps Mesa's lifelong allocations out of the leak check.
int RunPlay(const skywheel::PlayOptions& play, const skywheel::CommonOptions& common) {
#ifdef __SANITIZE_ADDRESS__
  // Disabling and enabling are counted, so both calls depend on the same condition and must stay
  // paired around the command.
  if (!play.screenshot.empty()) __lsan_disable();
#endif
  const int code = skywheel::RunPlayCommand(play, common);
#ifdef __SANITIZE_ADDRESS__
  if (!play.screenshot.empty()) __lsan_enable();
#endif
  return code;
}

class PlayCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("skywheel-play-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    common_.dataDir = (dir_ / "data").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Width and height from a PNG's header, or zeros when the file is no PNG.
  static std::array<std::uint32_t, 2> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> head{};
    // Fewer than 24 bytes puts the stream in a failed state, which the check below turns into
    // zeros.
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in || !std::equal(signature, signature + 8, head.begin())) return {0, 0};
    // PNG stores numbers with the high byte first: 00 00 00 5A reads as 90. The width follows the
    // 8-byte signature and the 8 bytes of chunk length and type, so it is at 16 and the height at
    // 20.
    auto be = [&](int at) {
      return std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 |
             std::uint32_t(head[at + 2]) << 8 | std::uint32_t(head[at + 3]);
    };
    return {be(16), be(20)};
  }

  fs::path dir_;
  skywheel::CommonOptions common_;
};

TEST_F(PlayCommand, HeadlessRunsWithoutAPicture) {
  skywheel::PlayOptions play;
  play.headless = true;
  play.frames = 5;
  EXPECT_EQ(RunPlay(play, common_), 0);
}

TEST_F(PlayCommand, ScreenshotSavesAPictureOfTheAskedSize) {
  skywheel::PlayOptions play;
  play.headless = true;
  play.frames = 3;
  play.width = 90;
  play.height = 160;
  play.screenshot = (dir_ / "shot.png").string();
  const int code = RunPlay(play, common_);
  // Only code 2 without a file counts as lacking OpenGL; other failures still fail the test.
  if (code == 2 && !fs::exists(play.screenshot)) GTEST_SKIP() << "no offscreen OpenGL on this machine";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(PngSize(play.screenshot), (std::array<std::uint32_t, 2>{90, 160}));
}

TEST_F(PlayCommand, AnUnwritablePictureIsAnErrorNotASilentSuccess) {
  skywheel::PlayOptions play;
  play.headless = true;
  play.frames = 1;
  play.width = 32;
  play.height = 32;
  // The parent folder is missing on purpose, and the command is not expected to create it.
  play.screenshot = (dir_ / "no-such-folder" / "shot.png").string();
  EXPECT_EQ(RunPlay(play, common_), 2);
  EXPECT_FALSE(fs::exists(play.screenshot));
}

}  // namespace
