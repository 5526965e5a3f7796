// The settings screen: the two switches (stored, applied, shown as stored), the reset behind its
// confirmation, and closing while the screen still slides in.
#include <gtest/gtest.h>

#include "brim/core/sound/sound_manager.h"
#include "game/course/road_controller.h"
#include "game/course/road_level.h"
#include "game/flow/stage_view.h"
#include "game/gui/screens_world.h"
#include "game/gui/ui_main_menu.h"
#include "game/gui/ui_setting.h"
#include "game/rider/unicycle.h"

namespace screens_testing {
namespace {

using Brim::Core::Sound::SoundManager;
using engine::Preferences;
using Kestrel::GUI::GUIStatus;

// Shared by the settings tests. settings_ stays null until a test opens the screen, and PopupOpen
// reads through it, so the screen has to be opened first.
class SettingsScreen : public ScreensWorld {
 protected:
  void OpenSettings() {
    gui().ShowGUI(GUIName::GUI_UISettingHandler);
    settings_ = Panel<UISetting>(GUIName::GUI_UISettingHandler);
    ASSERT_NE(settings_, nullptr);
    // Waits out the slide, so that later taps land on widgets at their final place.
    StepSeconds(0.5);
    ASSERT_TRUE(gui().IsShowed(GUIName::GUI_UISettingHandler));
  }
  bool PopupOpen() const { return settings_->confirmPopup->activeSelf(); }
  UISetting* settings_ = nullptr;
};

// One switch: the key it is stored under, and whether it governs music or sound effects.
struct SwitchCase {
  const char* name;
  const char* key;
  bool music;
};

class Switch : public SettingsScreen, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switch, StoresZeroAndOneAndSetsTheGlobalVolume) {
  const SwitchCase& c = GetParam();
  LoadMainWithoutStage();
  OpenSettings();
  engine::Toggle& toggle = c.music ? *settings_->toggleMusic : *settings_->toggleSound;
  // Both volumes are read anew at each call, so the same two helpers serve before and after a tap.
  auto volume = [&] { return c.music ? SoundManager::GlobalMusicVolume() : SoundManager::GlobalSoundsVolume(); };
  auto other = [&] { return c.music ? SoundManager::GlobalSoundsVolume() : SoundManager::GlobalMusicVolume(); };
  // Nothing is stored at this point, and a missing setting counts as on.
  ASSERT_TRUE(toggle.IsOn());

  Tap(toggle);
  EXPECT_FALSE(toggle.IsOn());
  // The fallback of -1 keeps "never written" apart from a stored 0, which is the value wanted
  // here.
  EXPECT_EQ(Preferences::GetInt(c.key, -1), 0);
  EXPECT_EQ(volume(), 0.0f);
  // The other channel must keep its volume; a switch wired to both would fail here.
  EXPECT_EQ(other(), 1.0f);

  Tap(toggle);
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_EQ(Preferences::GetInt(c.key, -1), 1);
  EXPECT_EQ(volume(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Switches, Switch,
                         ::testing::Values(SwitchCase{"music", "setting-bgm", true},
                                           SwitchCase{"sound", "setting-sound-effect", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stored values and the state they must give, at start-up as well as on the screen.
struct StoredCase {
  const char* name;
  int bgm, sound;  // -1: nothing stored
  bool musicOn, soundOn;
};

class StoredSwitches : public SettingsScreen, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSwitches, HoldFromStartUpAndShowOnTheScreenUntouched) {
  const StoredCase& c = GetParam();
  // A value of -1 leaves the key unwritten, which is not the same as storing an off switch.
  if (c.bgm >= 0) Preferences::SetInt("setting-bgm", c.bgm);
  if (c.sound >= 0) Preferences::SetInt("setting-sound-effect", c.sound);
  LoadMainWithoutStage();
  // Applied at start-up, before anyone opens the settings.
  EXPECT_EQ(SoundManager::GlobalMusicVolume(), c.musicOn ? 1.0f : 0.0f);
  EXPECT_EQ(SoundManager::GlobalSoundsVolume(), c.soundOn ? 1.0f : 0.0f);

  OpenSettings();
  // Setting a toggle to its stored state could fire its change handler and write the value back,
  // so the keys are read again below.
  EXPECT_EQ(settings_->toggleMusic->IsOn(), c.musicOn);
  EXPECT_EQ(settings_->toggleSound->IsOn(), c.soundOn);
  // Showing them wrote nothing back (a stored 2 stays 2).
  EXPECT_EQ(Preferences::GetInt("setting-bgm", -1), c.bgm);
  EXPECT_EQ(Preferences::GetInt("setting-sound-effect", -1), c.sound);
}

// Only 1 or a missing value reads as on. A stored 2 is off, and it also reveals a write-back,
// which would turn it into 0 or 1.
INSTANTIATE_TEST_SUITE_P(Values, StoredSwitches,
                         ::testing::Values(StoredCase{"nothing_stored", -1, -1, true, true},
                                           StoredCase{"music_off", 0, 1, false, true},
                                           StoredCase{"sound_off", 1, 0, true, false},
                                           StoredCase{"two_reads_off", 2, 2, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsScreen, ResetAsksFirstAndNoKeepsTheRecord) {
  StoreRecord(6, 480);
  LoadMainWithoutStage();
  OpenSettings();
  EXPECT_FALSE(PopupOpen());
  settings_->OnClickResetDataBtn();
  EXPECT_TRUE(PopupOpen());
  settings_->OnClickConfirmNo();
  EXPECT_FALSE(PopupOpen());
  // Read from the store and not from memory, so this is what a relaunch would find after the
  // refusal.
  EXPECT_EQ(StoredRecord().currentStage, 6);
  EXPECT_EQ(StoredRecord().numberOfCoins, 480);
  EXPECT_TRUE(gui().IsShowed(GUIName::GUI_UISettingHandler));
}

TEST_F(SettingsScreen, ConfirmedResetStartsAfreshEverywhereTheScreenStaysOpen) {
  StoreRecord(6, 480);
  Preferences::SetInt("setting-bgm", 0);
  // Loaded with its stage, unlike the other tests here, because the reset has to replace a stage
  // that exists.
  LoadMain();
  // A Ref turns false once its object is destroyed, so the old stage can still be asked about
  // after the reset; a raw pointer would dangle.
  engine::Ref<StageView> oldStage = StageView::Instance;
  ASSERT_TRUE(oldStage);
  auto* menu = Panel<UIMainMenu>(GUIName::GUI_UIMainMenuHandler);
  ASSERT_EQ(menu->stageText->text, "Stage 6");
  OpenSettings();

  // The buttons are found by path and tapped where they are drawn, so their wiring is tested too,
  // not only the handlers behind them.
  Tap(*settings_->GetComponent<engine::RectTransform>()->sceneObject().FindChild("Card/ResetButton")
           ->GetComponent<engine::RectTransform>());
  ASSERT_TRUE(PopupOpen());
  Tap(*settings_->confirmPopup->FindChild("Box/YesButton")->GetComponent<engine::RectTransform>());
  EXPECT_FALSE(PopupOpen());
  // No frame has run since the tap, so the fresh record must reach the store within the tap
  // itself.
  EXPECT_EQ(StoredRecord().currentStage, 1);
  EXPECT_EQ(StoredRecord().numberOfCoins, 0);
  EXPECT_EQ(Preferences::GetInt("setting-bgm", -1), 0) << "the switches are not part of the record";

  // The old stage goes and the new one comes over the following frames, so the stage and the menu
  // are checked only after these two.
  StepFrames(2);
  // A new stage for the fresh record, and the menu says so.
  ASSERT_NE(StageView::Instance.get(), nullptr);
  EXPECT_FALSE(oldStage) << "the old stage is gone";
  EXPECT_EQ(engine::FindObjectsOfType<StageView>().size(), 1u);
  // This is the panel fetched before the reset, so the open menu has to refresh its labels in
  // place.
  EXPECT_EQ(menu->stageText->text, "Stage 1");
  EXPECT_EQ(menu->coinText->text, "0");
  EXPECT_TRUE(GameStatus::stageSceneLoaded);
  EXPECT_EQ(Status(GUIName::GUI_UISettingHandler), GUIStatus::Showed);
  EXPECT_EQ(Status(GUIName::GUI_UIMainMenuHandler), GUIStatus::Showed);
}

TEST_F(SettingsScreen, ClosingWhileItSlidesInRunsTheHide) {
  LoadMainWithoutStage();
  // Opened by hand, because OpenSettings waits until the slide is over and this test needs to act
  // during it.
  gui().ShowGUI(GUIName::GUI_UISettingHandler);
  settings_ = Panel<UISetting>(GUIName::GUI_UISettingHandler);
  ASSERT_NE(settings_, nullptr);
  StepFrames(3);
  ASSERT_EQ(Status(GUIName::GUI_UISettingHandler), GUIStatus::Showing);
  settings_->OnCloseBtn();
  // Closing takes effect at once: the state goes from Showing straight to Hiding without passing
  // through Showed.
  EXPECT_EQ(Status(GUIName::GUI_UISettingHandler), GUIStatus::Hiding);
  StepSeconds(1);
  EXPECT_EQ(Status(GUIName::GUI_UISettingHandler), GUIStatus::Hidden);
  EXPECT_FALSE(settings_->sceneObject().activeSelf());
  // Open again: shown as stored, box closed.
  gui().ShowGUI(GUIName::GUI_UISettingHandler);
  // A full show after the interrupted one proves that the early close left no half-finished
  // transition behind.
  StepSeconds(1);
  EXPECT_TRUE(gui().IsShowed(GUIName::GUI_UISettingHandler));
  EXPECT_FALSE(PopupOpen());
}

}  // namespace
}  // namespace screens_testing
