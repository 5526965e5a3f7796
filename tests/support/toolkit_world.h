#pragma once
// A world for the screen toolkit's tests: content and interface types registered, and a scratch
// assets folder for templates a test writes itself.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/content_types.h"
#include "engine/content/resources.h"
#include "engine/core/screen.h"
#include "engine/ui/ui_types.h"
#include "support/test_world.h"

namespace brim_testing {

class ToolkitWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::RegisterContentTypes();
    engine::RegisterUiTypes();
    realRoot_ = engine::Resources::Root();
  }
  void TearDown() override {
    engine::Resources::SetRoot(realRoot_);
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
    TestWorld::TearDown();
  }
  // Points the resources at a fresh folder holding only what the test writes there.
  void UseScratchAssets() {
    scratch_ = std::filesystem::temp_directory_path() /
               ("skywheel-brim-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_);
    engine::Resources::SetRoot(scratch_);
  }
  void WriteAsset(const std::string& resourcePath, const std::string& json) {
    const auto file = scratch_ / (resourcePath + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
    engine::Resources::ClearCache();
  }

  std::filesystem::path realRoot_;
  std::filesystem::path scratch_;
};

}  // namespace brim_testing
