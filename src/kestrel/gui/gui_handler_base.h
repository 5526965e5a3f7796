#pragma once
// A screen's handler: lives in the scene from the start, makes its panel from a template on the
// first show, tracks the panel's status and runs the show and hide transitions.
//
// Show / Hide follow one state machine (status when called -> effect):
//   Show: Invalid -> Init() first; Ready/Hidden -> Showed at once (guiAnimType None) or Showing with
//         the show transition; Hiding -> stop the hide, Showing with the show transition;
//         Showing/Showed -> nothing (true); anything else logs "Invalid status!" (false).
//   Hide: no panel -> nothing; Ready/Showed -> Hiding with the hide transition; Showing -> stop the
//         show, Hiding; Hiding/Hidden -> nothing; anything else logs "Invalid status!".
// A transition's first step runs inside the call that starts it.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/curve.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "kestrel/gui/gui_base.h"
#include "kestrel/gui/gui_parameter.h"
#include "kestrel/gui/gui_types.h"

namespace Kestrel::GUI {

// Seconds between a Destroy hide and the destruction of the panel object.
inline constexpr double kGUIDestroyDelaySeconds = 0.2;

class GUIHandlerBase : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  // --- design settings (scene content) ---
  engine::Ref<engine::SceneObject> guiTemplateObj;  // the panel's template
  std::string guiName;
  engine::Ref<engine::Camera> guiCamera;  // the panel's canvas renders through it
  GUIAnimationType guiAnimType = GUIAnimationType::None;
  GUIAnimShowHide showAnim = GUIAnimShowHide::Direct;
  engine::AnimationCurve showCurve;
  GUIAnimShowHide hideAnim = GUIAnimShowHide::Direct;
  engine::AnimationCurve hideCurve;
  engine::AnimationClipPtr showAnimClip;
  engine::AnimationClipPtr hideAnimClip;
  GUIHideAction hideAction = GUIHideAction::Disable;

  // --- run-time state ---
  GUIStatus status = GUIStatus::Invalid;
  engine::Ref<engine::SceneObject> guiObject;
  engine::Ref<GUIBase> gui;
  engine::Ref<engine::Canvas> guiCanvas;
  engine::Ref<engine::SceneObject> rootGUI;
  engine::RoutineHandle showingGUI;
  engine::RoutineHandle hiddingGUI;
  // Local position, Euler angles and scale of the canvas's top-level elements, in child order.
  std::vector<glm::vec3> oPosition;
  std::vector<glm::vec3> oEulerAngles;
  std::vector<glm::vec3> oScale;

  engine::Event<> onBeginShowing;
  engine::Event<> onEndShowing;
  engine::Event<> onBeginHidding;
  engine::Event<> onEndHidding;

  // Creates the panel if there is none yet; false when creation failed (logged).
  bool Init();
  // Instantiates and wires the panel; null on failure (logged "Error:...").
  virtual engine::SceneObject* InitExc();
  virtual bool Show(const GUIParameter& parameter);
  virtual void Hide(const GUIParameter& parameter);
  bool IsShowed() const { return status == GUIStatus::Showed; }

  // The panel component as a T; null without a panel (a panel of another type is logged).
  template <class T>
  T* GetGUI() const {
    GUIBase* panel = gui.get();
    if (!panel) return nullptr;
    T* typed = dynamic_cast<T*>(panel);
    if (!typed) engine::Log::Error("GetGUI: the panel of " + type().name + " is a " + panel->type().name);
    return typed;
  }

  // The transition routine (not started): activates the panel, animates its top-level elements
  // or plays a clip, and completes the status change and the hide action.
  engine::Routine RunGUIAnimation(bool isShowing, GUIAnimShowHide guiAnim, engine::AnimationCurve animCurve,
                                  GUIParameter parameter);
  // The delayed-destroy routine (not started): 0.2 s later the panel object goes and the status
  // is back to Invalid, so the next show makes the panel afresh.
  engine::Routine DoDestroy();
  // The running delayed destroy, if any (a show cancels it).
  engine::RoutineHandle destroyingGUI;

  // Re-wires the panel when the handler comes back.
  void OnEnable() override;

 protected:
  // Hooks the panel to this handler: back reference and the four notification lists.
  void Wire();
  // Starts the transition for the status just set; the handle lands in showingGUI / hiddingGUI.
  void StartTransition(bool isShowing, const GUIParameter& parameter);
  // Stops the transition running the other way, then starts this one.
  void ReverseTransition(bool isShowing, const GUIParameter& parameter);
  void CancelPendingDestroy();
  // Grows with every transition started; a routine whose number is no longer current has been
  // overtaken (possibly from inside its own first step) and ends without completing.
  std::uint64_t transition_ = 0;
};

}  // namespace Kestrel::GUI
