#pragma once
// Touches played from a script, frame by frame: what tests and the bot feed the game instead of a
// real screen. Each queued frame is the list of touches of one frame (phase and position; deltas
// and tap counts are filled in as the platform would).
#include <deque>
#include <glm/glm.hpp>
#include <vector>

#include "engine/input/touch.h"

namespace engine {

struct ScriptedTouch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.0f};
};

class ScriptedTouches {
 public:
  using Frame = std::vector<ScriptedTouch>;

  // Appends one frame; an empty frame is a frame without touches.
  void Push(Frame frame) { frames_.push_back(std::move(frame)); }
  // Touch down at `at`, hold still for `holdFrames`, lift.
  void Tap(const glm::vec2& at, int holdFrames = 0, int fingerId = 0);
  // Touch down at `from`, move in `frames` even steps to `to`, lift there.
  void Drag(const glm::vec2& from, const glm::vec2& to, int frames, int fingerId = 0);
  // Touch down, move in `frames` steps, and stay down (continue with MoveTo / Hold / Lift).
  void Press(const glm::vec2& at, int fingerId = 0);
  void MoveTo(const glm::vec2& to, int frames, int fingerId = 0);
  void Hold(int frames, int fingerId = 0);
  void Lift(int fingerId = 0);
  // Empty frames (no touches).
  void Idle(int frames);

  bool empty() const { return frames_.empty(); }
  std::size_t pending() const { return frames_.size(); }
  void Clear();
  // The next frame's touches (consumed).
  Frame Next();

 private:
  glm::vec2 LastPosition(int fingerId) const;
  std::deque<Frame> frames_;
  // Where each scripted finger was left by the helpers.
  std::vector<std::pair<int, glm::vec2>> cursor_;
  void SetCursor(int fingerId, const glm::vec2& p);
};

}  // namespace engine
