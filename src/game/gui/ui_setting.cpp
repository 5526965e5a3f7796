/*
 * Keeps two toggles in step with the stored sound settings and puts a progress reset behind a
 * second tap. Show loads the toggles from SoundSettings, and each toggle handler writes its own
 * switch back before calling SoundSettings::Update. The reset button only opens the popup; the yes
 * handler does the deleting, and the no handler just closes the popup again.
 */
#include "game/gui/ui_setting.h"

#include "game/data/player_data_manager.h"
#include "game/flow/component_extensions.h"
#include "game/gui/gui_manager.h"
#include "game/gui/gui_name.h"
#include "game/gui/ui_main_menu.h"
#include "game/settings/sound_settings.h"

void UISetting::Describe(engine::TypeBuilder& t) {
  GUIBase::Describe(t);
  t.Field("toggleMusic", &UISetting::toggleMusic);
  t.Field("toggleSound", &UISetting::toggleSound);
  t.Field("confirmPopup", &UISetting::confirmPopup);
  t.Method("OnBackgroundMusicToggle", &UISetting::OnBackgroundMusicToggle);
  t.Method("OnSoundEffectToggle", &UISetting::OnSoundEffectToggle);
  t.Method("OnCloseBtn", &UISetting::OnCloseBtn);
  t.Method("OnClickResetDataBtn", &UISetting::OnClickResetDataBtn);
  t.Method("OnClickConfirmYes", &UISetting::OnClickConfirmYes);
  t.Method("OnClickConfirmNo", &UISetting::OnClickConfirmNo);
}

bool UISetting::Show(const Kestrel::GUI::GUIParameter& parameter) {
  // OnCloseBtn does not touch the popup, so one left open would otherwise come back with the
  // screen.
  ComponentExtensions::SetActive(confirmPopup.get(), false);
  // Quietly: writing back what was read would turn a stored 2 into 0.
  if (engine::Toggle* t = toggleMusic.get()) t->SetIsOn(SoundSettings::backgroundMusicIsOn(), false);
  if (engine::Toggle* t = toggleSound.get()) t->SetIsOn(SoundSettings::soundEffectIsOn(), false);
  return GUIBase::Show(parameter);
}

void UISetting::OnBackgroundMusicToggle() {
  if (engine::Toggle* t = toggleMusic.get()) SoundSettings::SetBackgroundMusicIsOn(t->IsOn());
  SoundSettings::Update();
}

void UISetting::OnSoundEffectToggle() {
  if (engine::Toggle* t = toggleSound.get()) SoundSettings::SetSoundEffectIsOn(t->IsOn());
  SoundSettings::Update();
}

void UISetting::OnCloseBtn() { Hide({}); }

void UISetting::OnClickResetDataBtn() { ComponentExtensions::SetActive(confirmPopup.get(), true); }

// The data is deleted before RebuildStage, so the stage is rebuilt from the record as the reset
// left it. With no GUI manager or no main menu the reset still happens and only the rebuild is
// skipped.
void UISetting::OnClickConfirmYes() {
  PlayerDataManagerReference::GetInstance().Delete();
  ComponentExtensions::SetActive(confirmPopup.get(), false);
  GUIManager* gui = GUIManager::instance();
  if (UIMainMenu* menu = gui ? gui->GetGUI<UIMainMenu>(GUIName::GUI_UIMainMenuHandler) : nullptr) {
    menu->RebuildStage();
  }
}

void UISetting::OnClickConfirmNo() { ComponentExtensions::SetActive(confirmPopup.get(), false); }
