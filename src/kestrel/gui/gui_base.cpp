/*
 * Passes a panel's show and hide requests on to its handler, fitting the canvas to the screen
 * before a show. The handler keeps the status and runs the transitions; without one, Hide does
 * nothing.
 */
#include "kestrel/gui/gui_base.h"

#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "kestrel/gui/gui_handler_base.h"

namespace Kestrel::GUI {

void GUIBase::Describe(engine::TypeBuilder& t) {
  t.Field("handler", &GUIBase::handler);
  t.Field("animController", &GUIBase::animController);
  t.Field("isCheckScale", &GUIBase::isCheckScale);
}

bool GUIBase::Show(const GUIParameter& parameter) {
  if (!handler) return false;
  CheckScale();
  return handler->Show(parameter);
}

void GUIBase::Hide(const GUIParameter& parameter) {
  if (handler) handler->Hide(parameter);
}

void GUIBase::CheckScale() {
  if (!isCheckScale) return;
  const int height = engine::Screen::height();
  // A 1080 by 1920 screen gives exactly 0.5625 and matches the width; 1536 by 2048 gives 0.75 and
  // matches the height. A height of 0 avoids the division and counts as tall.
  const float ratio = height > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(height) : 0.0f;
  if (auto* scaler = GetComponent<engine::CanvasScaler>()) scaler->matchWidthOrHeight = ratio > 0.5625f ? 1.0f : 0.0f;
}

void GUIBase::AddActionToAllButton(const std::function<void()>& action) {
  for (engine::Button* button : sceneObject().GetComponentsInChildren<engine::Button>(true)) {
    button->onClick().Subscribe(action);
  }
}

}  // namespace Kestrel::GUI
