/*
 * Polls whether saving works and writes the outcome into the label on the same object, once at
 * start and then each time the interval has passed.
 */
#include "game/gui/save_notice.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/text_label.h"
#include "game/data/save_status.h"

void SaveNotice::Describe(engine::TypeBuilder& t) { t.Field("checkInterval", &SaveNotice::checkInterval); }

void SaveNotice::OnStart() { Refresh(); }

void SaveNotice::OnUpdate() {
  // Unscaled time keeps the checks going while game time is slowed or stopped.
  sinceCheck_ += engine::Time::unscaledDeltaTime();
  if (sinceCheck_ >= checkInterval) Refresh();
}

void SaveNotice::Refresh() {
  sinceCheck_ = 0;
  engine::TextLabel* label = sceneObject().GetComponent<engine::TextLabel>();
  if (!label) return;
  const std::string text = SaveStatus::CanSave() ? std::string() : std::string(SaveStatus::kNotice);
  if (label->text != text) label->SetText(text);
}
