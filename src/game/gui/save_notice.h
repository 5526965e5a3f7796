#pragma once
// A label that says, while it is so, that the player's progress cannot be saved (a read-only,
// missing or full data folder); empty otherwise. Sits on a TextLabel of a panel.
#include "engine/core/component.h"

class SaveNotice : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  // Seconds between looks at the store (a write can start failing at any time).
  float checkInterval = 1.0f;

  void OnStart() override;
  void OnUpdate() override;

 private:
  void Refresh();
  float sinceCheck_ = 0;
};
