#pragma once
// The settings screen: music and sound-effect switches, and a reset of the saved progress behind
// a yes/no confirmation.
#include "engine/core/scene_object.h"
#include "engine/ui/selectable.h"
#include "kestrel/gui/gui_base.h"

class UISetting : public Kestrel::GUI::GUIBase {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Toggle> toggleMusic;
  engine::Ref<engine::Toggle> toggleSound;
  engine::Ref<engine::SceneObject> confirmPopup;

  // Closes the confirmation box and shows the stored switches (without firing their handlers).
  bool Show(const Kestrel::GUI::GUIParameter& parameter) override;
  void Hide(const Kestrel::GUI::GUIParameter& parameter) override { GUIBase::Hide(parameter); }

  void OnBackgroundMusicToggle();
  void OnSoundEffectToggle();
  void OnCloseBtn();
  void OnClickResetDataBtn();
  // Resets the record; the main menu and the stage follow the fresh record. The screen stays open.
  void OnClickConfirmYes();
  void OnClickConfirmNo();
};
