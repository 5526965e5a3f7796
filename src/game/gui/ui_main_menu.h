#pragma once
// The main menu: the stage number, the coin balance and the settings button. Creating it creates
// the stage the first time (once per loaded stage).
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "kestrel/gui/gui_base.h"

class PlayerDataManager;
class StageView;

class UIMainMenu : public Kestrel::GUI::GUIBase {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Button> settingsButton;
  engine::Ref<engine::TextLabel> coinText;
  engine::Ref<engine::TextLabel> stageText;
  // The record holder, taken at set-up (managers are never freed, so keeping one is safe).
  PlayerDataManager* playerDataManager = nullptr;

  int stage() const { return stage_; }
  int coin() const { return coin_; }

  // Set-up: the stage (once per loaded stage), then the labels.
  void OnCreate() override;
  void OnStart() override;

  bool Show(const Kestrel::GUI::GUIParameter& parameter) override { return GUIBase::Show(parameter); }
  void Hide(const Kestrel::GUI::GUIParameter& parameter) override { GUIBase::Hide(parameter); }
  // Deactivates the panel object directly, bypassing the handler (its status is not changed).
  void Hide();

  void OnClickSettingBtn();

  // After a reset of the record: the stage is built anew for the fresh record (next frame, once
  // the old one is gone) and the labels follow.
  void RebuildStage();

  // The labels from the record (and the road controller's test level).
  void RefreshLabels();

 private:
  static void CreateStageOnce();
  engine::Routine RebuildStageRoutine();

  engine::Ref<StageView> replacedStage_;  // the stage a reset replaces, until it is gone
  int stage_ = 0;
  int coin_ = 0;
};
