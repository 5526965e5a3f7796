/*
 * Turns the platform's touch list into finger events once per update. OnUpdate looks up each
 * finger's record from the frame before, decides from it and the new phase which events to raise,
 * and stores the new records when all touches are done. The lookup functions read those stored
 * records. The ray functions stand apart from this state: they turn a screen point into a camera
 * ray and test it against one collider.
 */
#include "kestrel/input/input_manager.h"

#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_input.h"

namespace Kestrel {

namespace {
constexpr float kRayLength = 1000.0f;
// A finger that lands on an active button or toggle belongs to that widget: on a phone a tap always
// moves a little, and that must not also start a run under the button.
bool PressesAWidget(int fingerId) {
  auto* ui = engine::Engine::Current().GetSystem<engine::UiSystem>();
  // Without a UI system no finger counts as pressing a widget.
  return ui && ui->input().pressedBy(fingerId) != nullptr;
}
constexpr TouchInfo MakeInvalid() {
  TouchInfo t;
  // -1 marks the record as belonging to no finger; a default record has id 0, which could be a
  // real finger.
  t.fingerId = -1;
  return t;
}
}  // namespace

const TouchInfo InputManager::INVALID_TOUCH = MakeInvalid();

void InputManager::Init() {
  _touchCount = 0;
  _touches.assign(static_cast<std::size_t>(engine::Input::touchCount()), TouchInfo{});
}

TouchInfo InputManager::GetTouchByFinger(int fingerId) const {
  for (const TouchInfo& t : _touches) {
    if (t.fingerId == fingerId) return t;
  }
  return INVALID_TOUCH;
}

TouchInfo InputManager::GetTouch(int index) const {
  if (index < 0 || index >= static_cast<int>(_touches.size())) {
    engine::Log::Error("InputManager.GetTouch: index " + std::to_string(index) + " is outside the " +
                       std::to_string(_touches.size()) + " touches");
    return INVALID_TOUCH;
  }
  return _touches[static_cast<std::size_t>(index)];
}

glm::vec2 InputManager::GetCursorPos(int fingerIndex, glm::vec2 defaultValue) const {
  const TouchInfo t = GetTouchByFinger(fingerIndex);
  // The default is also returned for a finger that began in this frame while its handlers run, as
  // its record is not stored yet.
  return t.fingerId == -1 ? defaultValue : t.position;
}

void InputManager::OnUpdate() {
  using engine::TouchPhase;
  // Handlers still see the previous frame's records through the accessors; the new ones are
  // built aside and swapped in at the end.
  const std::vector<engine::Touch> platform = engine::Input::touches();
  // Changes before the handlers run, while the records change after them. Inside a handler
  // touchCount() is therefore this frame's count and touches() is still last frame's list.
  _touchCount = static_cast<int>(platform.size());
  std::vector<TouchInfo> next(platform.size());
  for (std::size_t i = 0; i < platform.size(); ++i) {
    const engine::Touch& touch = platform[i];
    const int id = touch.fingerId;
    const TouchInfo previous = GetTouchByFinger(id);
    TouchInfo& info = next[i];
    // Carries isDragging and isHiding over from the last frame; the platform fields are
    // overwritten after the switch. A finger without a record starts from INVALID_TOUCH, with both
    // flags false.
    info = previous;
    switch (touch.phase) {
      case TouchPhase::Began:
        info.isDragging = false;
        // Asked once, at touch-down, and carried along with the record, so sliding off the widget
        // later does not change the answer.
        info.isHiding = PressesAWidget(id);
        OnFingerDown.Raise(id, touch.position);
        break;
      case TouchPhase::Moved:
        if (!info.isDragging) {
          if (!info.isHiding) OnFingerDragBegin.Raise(id, touch.position, previous.position);
        } else {
          OnFingerDragMove.Raise(id, touch.position, touch.deltaPosition);
        }
        // Set after the test above, so the first movement can raise the drag's begin and later
        // ones its moves.
        info.isDragging = true;
        break;
      case TouchPhase::Stationary:
        if (!info.isHiding && info.isDragging) OnFingerDragStand.Raise(id);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // On release the drag end or the tap comes first and OnFingerUp last. A finger that began
        // on a widget raises none of them.
        if (!info.isHiding) {
          if (info.isDragging) {
            // For a finger not yet dragging, the distance decides: last seen at (100, 200) and
            // lifted at (103, 204) it has gone 5, far over the threshold, and raises a begin and
            // an end instead of a tap.
            OnFingerDragEnd.Raise(id, touch.position);
          } else if (glm::distance(glm::vec3(previous.position, 0.0f), glm::vec3(touch.position, 0.0f)) >=
                     DRAG_THRESHOLD) {
            // Moved between two frames without ever being reported as moving: still a drag.
            OnFingerDragBegin.Raise(id, touch.position, previous.position);
            OnFingerDragEnd.Raise(id, touch.position);
          } else {
            OnFingerTap.Raise(id, touch.position);
          }
          OnFingerUp.Raise(id, touch.position);
        }
        info.isDragging = false;
        info.isHiding = false;
        break;
    }
    info.deltaPosition = touch.deltaPosition;
    info.deltaTime = touch.deltaTime;
    info.fingerId = touch.fingerId;
    info.phase = touch.phase;
    info.position = touch.position;
    info.rawPosition = touch.rawPosition;
    info.tapCount = touch.tapCount;
  }
  // Fingers that have left the platform's list drop out here. A finger that ended in this frame
  // keeps its record until the next update.
  _touches = std::move(next);
}

// Unprojects the same pixel at two depths, for example 0.3 and 1.3 for a near plane at 0.3, and
// takes the direction from the first to the second. The z of the screen point is ignored.
engine::Ray InputManager::ScreenPointToRay(const engine::Camera& cam, glm::vec3 screenPoint) {
  const float nearPlane = cam.nearClipPlane;
  const glm::vec3 a = cam.ScreenToWorldPoint({screenPoint.x, screenPoint.y, nearPlane});
  const glm::vec3 b = cam.ScreenToWorldPoint({screenPoint.x, screenPoint.y, nearPlane + 1.0f});
  return engine::Ray{a, glm::normalize(b - a)};
}

// Writes `point` only on a hit, so callers must not read it after a false result.
bool InputManager::CastOnCollider(glm::vec3 inputPosition, const engine::Camera* cam,
                                  const engine::Collider* coll, glm::vec3& point) const {
  if (!cam || !coll) return false;
  engine::RaycastHit hit;
  if (!coll->Raycast(ScreenPointToRay(*cam, inputPosition), hit, kRayLength)) return false;
  point = hit.point;
  return true;
}

glm::vec3 InputManager::GetRayCastPosition(glm::vec3 inputPosition, const engine::Camera* cam,
                                           const engine::Collider* coll) const {
  glm::vec3 point;
  if (CastOnCollider(inputPosition, cam, coll, point)) return point;
  // Also the answer for a null camera or collider. Compare with this value before using the point
  // as a position.
  return glm::vec3(std::numeric_limits<float>::lowest());
}

bool InputManager::RayCastOnCollider(glm::vec3 inputPosition, const engine::Camera* cam,
                                     const engine::Collider* coll) const {
  glm::vec3 point;
  return CastOnCollider(inputPosition, cam, coll, point);
}

}  // namespace Kestrel
