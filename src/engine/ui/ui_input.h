#pragma once
// Touches and the mouse on interface widgets: which graphic is under a screen point, and the
// press / release / click sequence on buttons and toggles.
//
// The interface system takes this frame's touches (the mouse is finger 0) from the input system;
// tests can also drive a UiInput directly with ProcessPointer.
#include <glm/glm.hpp>
#include <map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/touch.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine {

// The same phases as a touch of the input system.
enum class PointerPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
static_assert(static_cast<int>(PointerPhase::Canceled) == static_cast<int>(TouchPhase::Canceled));

// Graphics under `screenPoint` that catch touches, topmost first.
std::vector<Graphic*> RaycastInterface(const glm::vec2& screenPoint);
// True when some touch-catching widget lies under the point (gameplay ignores such touches).
bool IsPointerOverInterface(const glm::vec2& screenPoint);

class UiInput {
 public:
  // One pointer event; `pointerId` tells fingers apart.
  void ProcessPointer(int pointerId, const glm::vec2& screenPoint, PointerPhase phase);
  // Forgets presses (widgets released without a click), e.g. when the application pauses.
  void CancelAll();
  Selectable* pressedBy(int pointerId) const;

 private:
  std::map<int, Ref<Selectable>> pressed_;
};

// The interface's part of the frame: lays canvases out at the start of the frame and feeds this
// frame's touches to the widgets.
class UiSystem : public System {
 public:
  static constexpr SystemRank kRank = SystemRank::Interface;
  UiInput& input() { return input_; }
  void BeginFrame() override;
  void ApplicationPause(bool paused) override;

 private:
  UiInput input_;
};

// The interface system of the current engine, added on first use.
UiSystem& GetUiSystem();

}  // namespace engine
