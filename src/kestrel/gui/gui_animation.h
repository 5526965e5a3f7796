#pragma once
// Animates one element of a panel: move, turn, zoom, blink, or count a number up in a label,
// once, several times or forever, along a curve. Two modes: per frame (after every other
// per-frame update) or as a routine in 0.02-s ticks of game time; both compute the same values.
#include <glm/glm.hpp>

#include "engine/anim/curve.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/text_label.h"
#include "kestrel/gui/gui_parameter.h"
#include "kestrel/gui/gui_types.h"

namespace Kestrel::GUI {

class GUIAnimation : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  // --- design settings ---
  bool autoPlay = false;  // started by the panel's show transition
  GUIAnimType animType = GUIAnimType::None;
  float moveDistance = 0;
  glm::vec3 moveTo{0.0f};
  float rotAngle = 0;
  float zoomScale = 0;
  float showingPercent = 0;
  int fromInt = 0;
  int toInt = 0;
  float fromFloat = 0;
  float toFloat = 0;
  engine::Ref<engine::TextLabel> textBox;
  engine::AnimationCurve animCurve;
  GUIAnimPlayType playType = GUIAnimPlayType::Once;
  int loopCount = 0;
  bool isReverseAnim = false;
  bool isResetPos = true;
  bool isPlayRoutine = false;

  // --- run-time state ---
  engine::RoutineHandle animRoutine;
  glm::vec3 oPosition{0.0f};
  glm::vec3 oEulerAngles{0.0f};
  glm::vec3 oScale{1.0f};
  int playCount = 0;
  glm::vec3 move{0.0f};
  glm::vec3 rot{0.0f};
  bool updateAnim = false;
  int auPlayCount = 0;
  glm::vec3 auMove{0.0f};
  glm::vec3 auRot{0.0f};
  float blinkScale = 0;
  double auStartTime = 0;
  double auRunTime = 0;
  double auCurveTime = 0;

  engine::Event<> AnimationBeginEvent;
  engine::Event<> AnimationEndEvent;

  // Starts a play. Elements 0, 1, 2 of `parameter`, when booleans, set isReverseAnim, isResetPos
  // and isPlayRoutine. A routine-mode play already running is stopped first (without its end event).
  void PlayGUIAnimation(const GUIParameter& parameter = {});
  // Sets the kind and its destination (a real, a 3-vector or a label, by kind), then plays; with a
  // destination of the wrong kind only the kind is set.
  void PlayGUIAnimation(GUIAnimType type, const GUIValue* dest, const GUIParameter& parameter = {});
  void PlayGUIAnimation(GUIAnimType type, const GUIValue& dest, const GUIParameter& parameter = {}) {
    PlayGUIAnimation(type, &dest, parameter);
  }
  // Ends the running play at once with its end value (nothing when idle).
  void ForceEndAnim();
  // Records the element's local placement as the origin.
  void InitPos();

  bool isPlaying() const { return updateAnim || static_cast<bool>(animRoutine); }

  void OnLateUpdate() override;
  // An element that goes inactive loses its routine (the engine stops it): forget the handle.
  void OnDisable() override;

  // The text ScrollFloat writes: the shortest form that reads back as the same float, with a dot.
  static std::string FormatFloat(float value);

 private:
  bool Playable() const;
  int PlaysFor() const;
  void ComputeOffsets(glm::vec3& position, glm::vec3& rotation);
  // The element's value for curve time tau, with the offsets of the running mode.
  void ApplyAt(float tau, const glm::vec3& position, const glm::vec3& rotation);
  // Move, turn and zoom at curve value v; false for the kinds that are not a placement.
  bool ApplyPlacement(float v, const glm::vec3& position, const glm::vec3& rotation);
  void ApplyEnd(double duration, const glm::vec3& position, const glm::vec3& rotation);
  void ApplyAfterLast(double duration);
  void EndOfPlay(int& playsLeft);
  void FrameStep();
  engine::Routine AnimRoutine();
  void ForceEndRoutine();
  void ForceEndFrame();
  // After the end event of a forced end: no plays left, the end value, what follows the last play.
  void EndNow(int& playsLeft, double duration, const glm::vec3& position, const glm::vec3& rotation);
};

}  // namespace Kestrel::GUI
