// Files mapped into memory read like files read: the same bytes, nothing for what is no file.
#include "engine/content/mapped_bytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Writes files to a temporary folder, opens them through MappedBytes and compares the bytes. The
// folder's name carries the process id, which keeps test runs at the same time apart, and TearDown
// removes it with all it holds. Open gives an optional, so an empty file, which has a value
// without bytes, differs from a missing one.
class MappedBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("skywheel-mapped-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path Write(const char* name, const std::vector<std::uint8_t>& bytes) {
    const auto path = dir_ / name;
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(MappedBytesTest, HoldsTheFilesBytesAndKeepsThemWhenMoved) {
  std::vector<std::uint8_t> content(70000);
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7 + 3);
  auto file = engine::MappedBytes::Open(Write("font.ttf", content));
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(file->mapped());
  engine::MappedBytes moved = std::move(*file);
  // Moving hands the bytes over and leaves the source empty.
  EXPECT_TRUE(file->bytes().empty());
  ASSERT_EQ(moved.bytes().size(), content.size());
  EXPECT_TRUE(std::equal(content.begin(), content.end(), moved.bytes().begin()));

  // Bytes can also come from a vector; they then move the same way but don't count as mapped.
  engine::MappedBytes made(std::vector<std::uint8_t>{1, 2, 3});
  engine::MappedBytes taken = std::move(made);
  EXPECT_FALSE(taken.mapped());
  EXPECT_EQ(std::vector<std::uint8_t>(taken.bytes().begin(), taken.bytes().end()),
            (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(MappedBytesTest, EmptyFilesAreEmptyAndWhatIsNoFileIsNothing) {
  auto empty = engine::MappedBytes::Open(Write("empty.ttf", {}));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->bytes().empty());
  EXPECT_FALSE(engine::MappedBytes::Open(dir_ / "missing.ttf").has_value());
  EXPECT_FALSE(engine::MappedBytes::Open(dir_).has_value()) << "a folder";
}

}  // namespace
