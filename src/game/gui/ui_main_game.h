#pragma once
// The in-game display: the level label, a marker that travels along the progress bar as the
// rider advances along the current road, and a pause button.
#include <string>

#include "engine/anim/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "kestrel/gui/gui_base.h"

class UIMainGame : public Kestrel::GUI::GUIBase {
 public:
  static constexpr float kMarkerTweenSeconds = 0.5f;

  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::RectTransform> PlayerProgress;  // the marker
  engine::Ref<engine::RectTransform> progressRect;    // the bar: its width is the marker's travel
  engine::Ref<engine::TextLabel> levelNum;

  void OnStart() override { UpdateLevelNumber(); }
  void OnUpdate() override;

  bool Show(const Kestrel::GUI::GUIParameter& parameter) override { return GUIBase::Show(parameter); }
  void Hide(const Kestrel::GUI::GUIParameter& parameter) override { GUIBase::Hide(parameter); }

  // The bar's pause button.
  void OnClickPauseBtn();

  // The level label from the record: "Level 07", "Level 12".
  void UpdateLevelNumber();
  // Starts the marker towards the place of `progress` (0..1) along the bar.
  void UpdatePlayerProgress(float progress);

  static std::string LevelText(int stage);
  // How far along the road a world z is: 0 at the start, 1 at the length, clamped.
  static float ProgressOf(float riderZ, float startZ, float length);
};
