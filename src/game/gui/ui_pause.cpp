/*
 * Connects the pause panel's controls to the sound settings and to GamePause. Showing the panel
 * loads the switches from the settings; a later toggle writes its state back and then calls
 * Update. Resume and Quit do nothing when no GamePause exists.
 */
#include "game/gui/ui_pause.h"

#include "engine/core/application.h"
#include "game/flow/component_extensions.h"
#include "game/flow/game_pause.h"
#include "game/settings/sound_settings.h"

void UIPause::Describe(engine::TypeBuilder& t) {
  GUIBase::Describe(t);
  t.Field("toggleMusic", &UIPause::toggleMusic);
  t.Field("toggleSound", &UIPause::toggleSound);
  t.Field("quitButton", &UIPause::quitButton);
  t.Method("OnClickResumeBtn", &UIPause::OnClickResumeBtn);
  t.Method("OnBackgroundMusicToggle", &UIPause::OnBackgroundMusicToggle);
  t.Method("OnSoundEffectToggle", &UIPause::OnSoundEffectToggle);
  t.Method("OnClickQuitBtn", &UIPause::OnClickQuitBtn);
}

bool UIPause::Show(const Kestrel::GUI::GUIParameter& parameter) {
  // Quietly: writing back what was read would turn a stored 2 into 0.
  if (engine::Toggle* t = toggleMusic.get()) t->SetIsOn(SoundSettings::backgroundMusicIsOn(), false);
  if (engine::Toggle* t = toggleSound.get()) t->SetIsOn(SoundSettings::soundEffectIsOn(), false);
  // Decided anew at each showing and before the base shows the panel, so the button does not
  // appear where quitting is impossible.
  ComponentExtensions::SetActive(quitButton.get(), engine::Application::canQuit());
  return GUIBase::Show(parameter);
}

void UIPause::OnClickResumeBtn() {
  if (GamePause* pause = GamePause::Instance.get()) pause->Resume();
}

void UIPause::OnBackgroundMusicToggle() {
  // The switch is the source here: its state is copied to the settings, not used to flip the
  // stored value, so the two cannot drift apart.
  if (engine::Toggle* t = toggleMusic.get()) SoundSettings::SetBackgroundMusicIsOn(t->IsOn());
  SoundSettings::Update();
}

void UIPause::OnSoundEffectToggle() {
  if (engine::Toggle* t = toggleSound.get()) SoundSettings::SetSoundEffectIsOn(t->IsOn());
  SoundSettings::Update();
}

void UIPause::OnClickQuitBtn() {
  if (GamePause* pause = GamePause::Instance.get()) pause->Quit();
}
