#pragma once
// A throw-away assets folder for tests that need content files of their own: files are written
// under a fresh temporary folder that becomes the resource root; the previous root comes back
// (and caches are dropped) when it goes out of scope. Header-only: only tests that link the
// content library include it.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/resources.h"

namespace testing_support {

class TempAssets {
 public:
  TempAssets() : previous_(engine::Resources::Root()) {
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("skywheel-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    engine::Resources::SetRoot(root_);
  }
  ~TempAssets() {
    engine::Resources::SetRoot(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  // `file` with its extension, e.g. "Prefabs/Coin.json".
  void Write(const std::string& file, const std::string& text) {
    const auto path = root_ / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

}  // namespace testing_support
