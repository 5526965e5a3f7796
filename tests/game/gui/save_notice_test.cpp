/*
 * Runs the notice twice over the same folder, first writable and then read-only. Each pass builds
 * its own engine and installs the store before the label and the notice are created. After a few
 * frames the label must be empty in the first pass and carry the notice in the second.
 */
#include "game/gui/save_notice.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_system.h"
#include "engine/ui/text_label.h"
#include "game/data/save_status.h"

namespace {

namespace fs = std::filesystem;

// The notice follows the store: empty while progress is saved, the notice while it cannot be.
TEST(SaveNotice, ShowsOnlyWhileProgressCannotBeSaved) {
  const fs::path dir = fs::temp_directory_path() / "skywheel-save-notice";
  // A run that was cut short may have left the folder behind.
  fs::remove_all(dir);
  for (const bool readOnly : {false, true}) {
    engine::Engine e;
    std::string error;
    auto store = engine::PrefsStore::OpenFolder(dir, {readOnly}, error);
    ASSERT_TRUE(store) << error;
    engine::PrefsSystem::Install(e, std::move(store));
    SaveStatus::ExpectStoredOnDisk(true);
    engine::SceneObject& o = engine::CreateObject("Notice");
    auto& label = o.AddComponent<engine::TextLabel>();
    o.AddComponent<SaveNotice>();
    e.StepFrames(3);
    EXPECT_EQ(label.text, readOnly ? std::string(SaveStatus::kNotice) : std::string()) << readOnly;
  }
  fs::remove_all(dir);
}

}  // namespace
