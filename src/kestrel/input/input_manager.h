#pragma once
// Finger gestures from the touch list: down, up, drag begin / move / stand / end, and tap. One
// record per finger is kept from frame to frame (matched by finger id), which tells a first
// movement (drag begin) from later ones (drag move), and a release after movement (drag end)
// from one without (tap).
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "kestrel/input/touch_info.h"

namespace engine {
class Camera;
class Collider;
struct Ray;
}  // namespace engine

namespace Kestrel {

class InputManager : public engine::Behaviour {
 public:
  static constexpr float DRAG_THRESHOLD = 0.001f;
  static const TouchInfo INVALID_TOUCH;

  using FingerDownEventHandler = std::function<void(int fingerIndex, glm::vec2 fingerPos)>;
  using FingerUpEventHandler = std::function<void(int fingerIndex, glm::vec2 fingerPos)>;
  using FingerDragBeginEventHandler =
      std::function<void(int fingerIndex, glm::vec2 fingerPos, glm::vec2 startPos)>;
  using FingerDragMoveEventHandler =
      std::function<void(int fingerIndex, glm::vec2 fingerPos, glm::vec2 delta)>;
  using FingerDragStandEventHandler = std::function<void(int fingerIndex)>;
  using FingerDragEndEventHandler = std::function<void(int fingerIndex, glm::vec2 fingerPos)>;
  using FingerTabEventHandler = std::function<void(int fingerIndex, glm::vec2 fingerPos)>;

  // Subscribe adds a handler; disposing what it returns removes it (from the next raise on).
  engine::Event<int, glm::vec2> OnFingerDown;
  engine::Event<int, glm::vec2> OnFingerUp;
  engine::Event<int, glm::vec2, glm::vec2> OnFingerDragBegin;
  engine::Event<int, glm::vec2, glm::vec2> OnFingerDragMove;
  engine::Event<int> OnFingerDragStand;
  engine::Event<int, glm::vec2> OnFingerDragEnd;
  engine::Event<int, glm::vec2> OnFingerTap;

  // Forgets every finger: one zeroed record per touch on the screen now, and a count of 0.
  void Init();
  // The gesture pass over this frame's touch list.
  void OnUpdate() override;

  const std::vector<TouchInfo>& touches() const { return _touches; }
  int touchCount() const { return _touchCount; }
  // A copy of the first record of that finger, or INVALID_TOUCH.
  TouchInfo GetTouchByFinger(int fingerId) const;
  // The record at `index`; out of range is the caller's mistake: logged, INVALID_TOUCH returned.
  TouchInfo GetTouch(int index) const;
  glm::vec2 GetCursorPos(int fingerIndex, glm::vec2 defaultValue) const;

  // The camera's ray through a screen point, against one collider, up to 1000 units: the hit
  // point, or a point of three lowest floats when it misses.
  glm::vec3 GetRayCastPosition(glm::vec3 inputPosition, const engine::Camera* cam,
                               const engine::Collider* coll) const;
  bool RayCastOnCollider(glm::vec3 inputPosition, const engine::Camera* cam,
                         const engine::Collider* coll) const;

  // The ray of a camera through a screen point (pixels, y up), starting on the near plane.
  static engine::Ray ScreenPointToRay(const engine::Camera& cam, glm::vec3 screenPoint);

 private:
  bool CastOnCollider(glm::vec3 inputPosition, const engine::Camera* cam, const engine::Collider* coll,
                      glm::vec3& point) const;
  std::vector<TouchInfo> _touches;
  int _touchCount = 0;
};

}  // namespace Kestrel
