#pragma once
// The pause screen over a held run: Resume, the music and sound-effect switches, and Quit where
// the platform lets a program end itself.
#include "engine/core/scene_object.h"
#include "engine/ui/selectable.h"
#include "kestrel/gui/gui_base.h"

class UIPause : public Kestrel::GUI::GUIBase {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Toggle> toggleMusic;
  engine::Ref<engine::Toggle> toggleSound;
  engine::Ref<engine::SceneObject> quitButton;

  // Shows the stored switches (without firing their handlers) and Quit only where it can work.
  bool Show(const Kestrel::GUI::GUIParameter& parameter) override;
  void Hide(const Kestrel::GUI::GUIParameter& parameter) override { GUIBase::Hide(parameter); }

  void OnClickResumeBtn();
  void OnBackgroundMusicToggle();
  void OnSoundEffectToggle();
  void OnClickQuitBtn();
};
