#pragma once
// The panel: the component on an instantiated panel object that carries the screen's own
// behaviour. Screens derive their panel class from it, override Show / Hide, do their own work and
// then call these base operations.
#include <functional>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "kestrel/gui/gui_parameter.h"

namespace Kestrel::GUI {

class GUIHandlerBase;

class GUIBase : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<GUIHandlerBase> handler;        // the owning handler; set by the handler
  engine::Ref<engine::ClipPlayer> animController;  // plays the show and hide clips
  bool isCheckScale = true;                   // adapt the canvas scaler on show

  // False without a handler; else CheckScale() and the handler's Show (which, called from
  // inside a show, returns at once: the handler has already moved on).
  virtual bool Show(const GUIParameter& parameter);
  virtual void Hide(const GUIParameter& parameter);
  virtual void OnBeginShowing() {}
  virtual void OnEndShowing() {}
  virtual void OnBeginHidding() {}
  virtual void OnEndHidding() {}

  // Tall screens (width / height at most 9 / 16) match the canvas to the width, wider ones to the
  // height, so the layout never spills sideways.
  void CheckScale();
  // Adds `action` as a click listener to every button under the panel, inactive ones included.
  void AddActionToAllButton(const std::function<void()>& action);
};

}  // namespace Kestrel::GUI
