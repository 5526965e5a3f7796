/*
 * Plays a curve-driven animation on one element in one of two modes that share the apply
 * functions. PlayGUIAnimation records the origin, works out offsets and play count, then either
 * takes a first FrameStep and leaves the rest to OnLateUpdate, or starts AnimRoutine. Both loops
 * use ApplyAt while a play runs, ApplyEnd and EndOfPlay when it ends, and ApplyAfterLast once no
 * plays are left. The au fields belong to the frame mode, playCount, move and rot to the routine;
 * origin and settings are common to both, so a new play stops the old one first.
 */
#include "kestrel/gui/gui_animation.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace Kestrel::GUI {

// Registers the design settings by name and leaves the run-time state out, so a new setting needs
// a line here as well as its field.
void GUIAnimation::Describe(engine::TypeBuilder& t) {
  t.Field("autoPlay", &GUIAnimation::autoPlay);
  t.Field("animType", &GUIAnimation::animType);
  t.Field("moveDistance", &GUIAnimation::moveDistance);
  t.Field("moveTo", &GUIAnimation::moveTo);
  t.Field("rotAngle", &GUIAnimation::rotAngle);
  t.Field("zoomScale", &GUIAnimation::zoomScale);
  t.Field("showingPercent", &GUIAnimation::showingPercent);
  t.Field("fromInt", &GUIAnimation::fromInt);
  t.Field("toInt", &GUIAnimation::toInt);
  t.Field("fromFloat", &GUIAnimation::fromFloat);
  t.Field("toFloat", &GUIAnimation::toFloat);
  t.Field("textBox", &GUIAnimation::textBox);
  t.Field("animCurve", &GUIAnimation::animCurve);
  t.Field("playType", &GUIAnimation::playType);
  t.Field("loopCount", &GUIAnimation::loopCount);
  t.Field("isReverseAnim", &GUIAnimation::isReverseAnim);
  t.Field("isResetPos", &GUIAnimation::isResetPos);
  t.Field("isPlayRoutine", &GUIAnimation::isPlayRoutine);
}

std::string GUIAnimation::FormatFloat(float value) {
  char buffer[32];
  // The shortest form of a float fits easily in 32 characters, so the error code is not checked.
  // to_chars ignores the locale, which is what guarantees the dot: 0.1f gives "0.1" and 3.0f gives
  // "3".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

namespace {
std::string FormatInt(float value) {
  // Halves go to the even neighbour (the default rounding mode); clamped so a wild curve cannot
  // overflow the conversion.
  const double rounded = std::nearbyint(static_cast<double>(value));
  const double clamped = std::clamp(rounded, -2147483648.0, 2147483647.0);
  return std::to_string(static_cast<int>(clamped));
}
}  // namespace

// When this is false a play stops before its begin event, but PlayGUIAnimation has by then already
// stopped the previous play and recorded the origin.
bool GUIAnimation::Playable() const { return animType != GUIAnimType::None && animCurve.length() >= 2; }

// For a play type other than Once and Several, EndOfPlay never counts the 1 down, so the animation
// repeats until something stops it.
int GUIAnimation::PlaysFor() const { return playType == GUIAnimPlayType::Several ? loopCount : 1; }

void GUIAnimation::InitPos() {
  engine::Transform& t = transform();
  oPosition = t.localPosition();
  oEulerAngles = t.localEulerAngles();
  oScale = t.localScale();
}

void GUIAnimation::PlayGUIAnimation(const GUIParameter& parameter) {
  // The flags overwrite the settings themselves, so a value passed once stays in force for later
  // plays that leave it out.
  if (parameter.Is(0, GUIValue::Kind::Bool)) isReverseAnim = parameter.At(0)->AsBool();
  if (parameter.Is(1, GUIValue::Kind::Bool)) isResetPos = parameter.At(1)->AsBool();
  if (parameter.Is(2, GUIValue::Kind::Bool)) isPlayRoutine = parameter.At(2)->AsBool();
  // One writer per element: a play still running stops here, without its end event.
  if (animRoutine) {
    StopRoutine(animRoutine);
    animRoutine = {};
  }
  updateAnim = false;
  // The origin is wherever the element stands now. A play cut short at its midpoint therefore
  // makes that midpoint the origin of the next one, and isResetPos returns to it.
  InitPos();

  if (!isPlayRoutine) {
    if (!Playable()) return;
    updateAnim = true;
    auCurveTime = animCurve.endTime();
    auStartTime = engine::Time::time();
    auRunTime = 0;
    // The begin event comes before the offsets are computed, so a listener can still change the
    // destination. The offsets then stay fixed for all repeats.
    AnimationBeginEvent();
    ComputeOffsets(auMove, auRot);
    auPlayCount = PlaysFor();
    // Stepping here puts the starting value on the element before this call returns, without
    // waiting for the next late update.
    FrameStep();
    return;
  }
  if (!Playable()) return;
  AnimationBeginEvent();
  ComputeOffsets(move, rot);
  playCount = PlaysFor();
  const engine::RoutineHandle handle = StartRoutine(AnimRoutine());
  // The first step runs at once and may already have finished the play.
  if (engine::Engine::Current().scheduler().IsRunning(handle)) animRoutine = handle;
}

void GUIAnimation::PlayGUIAnimation(GUIAnimType type, const GUIValue* dest, const GUIParameter& parameter) {
  animType = type;
  if (!dest) return;
  switch (type) {
    case GUIAnimType::MoveHorizontal:
    case GUIAnimType::MoveVertical:
      if (!dest->IsFloat()) return;
      moveDistance = dest->AsFloat();
      break;
    case GUIAnimType::MoveToWorldPos:
    case GUIAnimType::MoveToLocalPos:
      if (!dest->IsVector3()) return;
      moveTo = dest->AsVector3();
      break;
    case GUIAnimType::RotateX:
    case GUIAnimType::RotateY:
    case GUIAnimType::RotateZ:
      if (!dest->IsFloat()) return;
      rotAngle = dest->AsFloat();
      break;
    case GUIAnimType::Zoom:
      if (!dest->IsFloat()) return;
      zoomScale = dest->AsFloat();
      break;
    case GUIAnimType::Blink:
      if (!dest->IsFloat()) return;
      showingPercent = dest->AsFloat();
      break;
    case GUIAnimType::ScrollInt:
    case GUIAnimType::ScrollFloat:
      if (!dest->IsLabel() || !dest->AsLabel()) return;
      // The destination supplies just the label; the range to count through still comes from the
      // from and to settings.
      textBox = dest->AsLabel();
      break;
    default:
      // A kind without a destination, such as Gradient, is not started by this overload, though
      // animType keeps it.
      return;
  }
  PlayGUIAnimation(parameter);
}

// An offset is the whole change at curve value 1. With MoveToLocalPos, an element at (10, 0, 0)
// and moveTo (30, 5, 0), it is (20, 5, 0), and curve value 0.5 places the element at (20, 2.5, 0).
void GUIAnimation::ComputeOffsets(glm::vec3& position, glm::vec3& rotation) {
  position = glm::vec3(0.0f);
  rotation = glm::vec3(0.0f);
  switch (animType) {
    case GUIAnimType::MoveHorizontal: position = {moveDistance, 0, 0}; break;
    case GUIAnimType::MoveVertical: position = {0, moveDistance, 0}; break;
    case GUIAnimType::MoveToWorldPos: position = transform().InverseTransformPoint(moveTo); break;
    case GUIAnimType::MoveToLocalPos: position = moveTo - transform().localPosition(); break;
    case GUIAnimType::RotateX: rotation = {rotAngle, 0, 0}; break;
    case GUIAnimType::RotateY: rotation = {0, rotAngle, 0}; break;
    case GUIAnimType::RotateZ: rotation = {0, 0, rotAngle}; break;
    default: break;
  }
}

namespace {
bool IsMove(GUIAnimType k) {
  return k == GUIAnimType::MoveHorizontal || k == GUIAnimType::MoveVertical || k == GUIAnimType::MoveToWorldPos ||
         k == GUIAnimType::MoveToLocalPos;
}
bool IsTurn(GUIAnimType k) { return k == GUIAnimType::RotateX || k == GUIAnimType::RotateY || k == GUIAnimType::RotateZ; }
}  // namespace

bool GUIAnimation::ApplyPlacement(float v, const glm::vec3& position, const glm::vec3& rotation) {
  engine::Transform& tr = transform();
  if (IsMove(animType)) {
    // Every step is computed from the recorded origin, not from the last placement, so rounding
    // does not build up and the curve may overshoot or turn back.
    tr.SetLocalPosition(oPosition + position * v);
  } else if (IsTurn(animType)) {
    tr.SetLocalEulerAngles(oEulerAngles + rotation * v);
  } else if (animType == GUIAnimType::Zoom) {
    // Zoom multiplies instead of adding: curve value 0 gives zoomScale times the original scale
    // and 1 gives twice that. With zoomScale 0.5, a curve from 0 to 1 grows the element from half
    // size to full size.
    tr.SetLocalScale(oScale * zoomScale * (1.0f + v));
  } else {
    return false;
  }
  return true;
}

void GUIAnimation::ApplyAt(float t, const glm::vec3& position, const glm::vec3& rotation) {
  // `t` is the elapsed time of the play; the curve is read at tau (backwards when reversed).
  const double duration = isPlayRoutine ? animCurve.endTime() - animCurve.startTime() : auCurveTime;
  // With a curve from 0 to 2 seconds, elapsed time 0.5 reads the curve at 0.5, or at 1.5 when
  // reversed.
  const float tau = isReverseAnim ? static_cast<float>(duration) - t : t;
  const float v = animCurve.Evaluate(tau);
  if (ApplyPlacement(v, position, rotation)) return;
  if (animType == GUIAnimType::Blink) {
    // Blink ignores the curve's value and uses just its duration. With 2 seconds and
    // showingPercent 0.25 the element is visible for the first 0.5 s, then has scale 0; reversed,
    // it is hidden for 0.5 s and visible for the rest.
    const float s = t < static_cast<float>(duration) * showingPercent ? 1.0f : 0.0f;
    blinkScale = s;
    transform().SetLocalScale(oScale * (isReverseAnim ? 1.0f - s : s));
  } else if (animType == GUIAnimType::ScrollInt) {
    // Counting from 10 to 20 at curve value 0.25 gives 12.5, which is written as 12.
    if (textBox) textBox->SetText(FormatInt(static_cast<float>(fromInt) + v * static_cast<float>(toInt - fromInt)));
  } else if (animType == GUIAnimType::ScrollFloat) {
    if (textBox) textBox->SetText(FormatFloat(fromFloat + v * (toFloat - fromFloat)));
  }
}

// Steps rarely land exactly on the end time, so the final value is written separately. The text
// kinds write the target itself, so a count finishes on toInt even if the curve does not end at 1.
void GUIAnimation::ApplyEnd(double duration, const glm::vec3& position, const glm::vec3& rotation) {
  const float v = animCurve.Evaluate(isReverseAnim ? 0.0f : static_cast<float>(duration));
  if (ApplyPlacement(v, position, rotation)) return;
  if (animType == GUIAnimType::Blink) {
    transform().SetLocalScale(isReverseAnim ? glm::vec3(0.0f) : oScale);
  } else if (animType == GUIAnimType::ScrollInt) {
    if (textBox) textBox->SetText(std::to_string(isReverseAnim ? fromInt : toInt));
  } else if (animType == GUIAnimType::ScrollFloat) {
    if (textBox) textBox->SetText(FormatFloat(isReverseAnim ? fromFloat : toFloat));
  }
}

// Placement kinds either return to the origin or adopt their final placement as the new one. Blink
// gets its scale back in any case, since it may have ended at 0. Text keeps its end value, and
// zero offsets do because ApplyEnd does not use them for text.
void GUIAnimation::ApplyAfterLast(double duration) {
  engine::Transform& tr = transform();
  if (IsMove(animType)) {
    if (isResetPos) tr.SetLocalPosition(oPosition);
    else oPosition = tr.localPosition();
  } else if (IsTurn(animType)) {
    if (isResetPos) tr.SetLocalEulerAngles(oEulerAngles);
    else oEulerAngles = tr.localEulerAngles();
  } else if (animType == GUIAnimType::Zoom) {
    if (isResetPos) tr.SetLocalScale(oScale);
    else oScale = tr.localScale();
  } else if (animType == GUIAnimType::Blink) {
    tr.SetLocalScale(oScale);
  } else if (animType == GUIAnimType::ScrollInt || animType == GUIAnimType::ScrollFloat) {
    ApplyEnd(duration, glm::vec3(0.0f), glm::vec3(0.0f));
  }
}

// playsLeft refers to the running mode's own counter, so reaching 0 here is what ends that mode's
// loop. Three plays raise begin and end in turn, three times each, the first begin coming from
// PlayGUIAnimation.
void GUIAnimation::EndOfPlay(int& playsLeft) {
  if (playType == GUIAnimPlayType::Once || playType == GUIAnimPlayType::Several) --playsLeft;
  AnimationEndEvent();
  if (playsLeft >= 1) AnimationBeginEvent();
}

void GUIAnimation::OnLateUpdate() { FrameStep(); }

void GUIAnimation::OnDisable() {
  // If just the component is disabled while its object stays active, the handle is kept and
  // ForceEndAnim can still end the play.
  if (!sceneObject().activeInHierarchy()) animRoutine = {};
}

void GUIAnimation::FrameStep() {
  if (!updateAnim || animType == GUIAnimType::Gradient) return;
  // The closing work waits for the step after the last play ended, so the end value stands for one
  // step before a reset. The routine does both in the same step.
  if (auPlayCount < 1) {
    ApplyAfterLast(auCurveTime);
    updateAnim = false;
    return;
  }
  const double t = auRunTime;
  if (t >= auCurveTime) {
    ApplyEnd(auCurveTime, auMove, auRot);
    // Time past the end is dropped, not carried over, so a repeat begins at time 0. The clock is
    // reset before the events fire, so it cannot overwrite what a listener sets up by starting a
    // new play.
    auRunTime = 0;
    auStartTime = engine::Time::time();
    EndOfPlay(auPlayCount);
    return;
  }
  ApplyAt(static_cast<float>(t), auMove, auRot);
  // The elapsed time is stored for the next step, which is why the first step applies exactly 0.
  auRunTime = engine::Time::time() - auStartTime;
}

engine::Routine GUIAnimation::AnimRoutine() {
  if (!Playable()) co_return;
  const double duration = animCurve.endTime() - animCurve.startTime();
  double startTime = engine::Time::time();
  double t = 0;
  if (animType != GUIAnimType::Gradient) {
    while (playCount > 0) {
      if (t < duration) {
        ApplyAt(static_cast<float>(t), move, rot);
        t = engine::Time::time() - startTime;
        co_await engine::WaitSeconds(kGUITickSeconds);
      } else {
        // For a curve with some length there is no wait after this: a repeat applies its first
        // value in the same pass.
        ApplyEnd(duration, move, rot);
        t = 0;
        startTime = engine::Time::time();
        EndOfPlay(playCount);
        // A curve of no length would loop without ever yielding: one tick between its plays.
        if (duration <= 0 && playCount > 0) {
          co_await engine::WaitSeconds(kGUITickSeconds);
          startTime = engine::Time::time();
        }
      }
    }
    ApplyAfterLast(duration);
  }
  // Cleared last, so isPlaying() stays true until the final placement is in.
  animRoutine = {};
}

void GUIAnimation::ForceEndAnim() {
  // The flag's present value picks the path. If isPlayRoutine is changed during a play, this looks
  // at the idle mode and does nothing.
  if (isPlayRoutine) {
    ForceEndRoutine();
  } else {
    ForceEndFrame();
  }
}

void GUIAnimation::ForceEndRoutine() {
  if (!animRoutine || !Playable()) return;
  StopRoutine(animRoutine);
  animRoutine = {};
  // Listeners run before the end value is written, the reverse of a natural end, and already see
  // isPlaying() as false.
  AnimationEndEvent();
  EndNow(playCount, animCurve.endTime() - animCurve.startTime(), move, rot);
}

void GUIAnimation::ForceEndFrame() {
  if (!updateAnim || !Playable()) return;
  updateAnim = false;
  AnimationEndEvent();
  EndNow(auPlayCount, auCurveTime, auMove, auRot);
}

void GUIAnimation::EndNow(int& playsLeft, double duration, const glm::vec3& position, const glm::vec3& rotation) {
  playsLeft = 0;
  // The end value may be short-lived: with isResetPos, a move, turn or zoom goes straight back to
  // its origin in the next call.
  ApplyEnd(duration, position, rotation);
  ApplyAfterLast(duration);
}

}  // namespace Kestrel::GUI
