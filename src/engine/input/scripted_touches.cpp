/*
 * Builds a queue of per-frame touch lists and hands them out one frame at a time. The gesture
 * helpers append at the back and keep each finger's last position in cursor_, so MoveTo, Hold and
 * Lift carry on from where Press or an earlier move left it. Helpers for two fingers therefore
 * play one after the other; touches that share a frame have to be pushed together.
 */
#include "engine/input/scripted_touches.h"

#include <algorithm>

namespace engine {

glm::vec2 ScriptedTouches::LastPosition(int fingerId) const {
  for (const auto& [id, p] : cursor_) {
    if (id == fingerId) return p;
  }
  return glm::vec2(0.0f);
}

void ScriptedTouches::SetCursor(int fingerId, const glm::vec2& p) {
  for (auto& [id, q] : cursor_) {
    if (id == fingerId) {
      q = p;
      return;
    }
  }
  cursor_.emplace_back(fingerId, p);
}

void ScriptedTouches::Press(const glm::vec2& at, int fingerId) {
  Push({{fingerId, TouchPhase::Began, at}});
  SetCursor(fingerId, at);
}

void ScriptedTouches::MoveTo(const glm::vec2& to, int frames, int fingerId) {
  const glm::vec2 from = LastPosition(fingerId);
  frames = std::max(frames, 1);
  // Counting from 1 skips the start point, which Press already queued: 0 to 10 in 4 frames gives
  // 2.5, 5, 7.5, 10.
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    Push({{fingerId, TouchPhase::Moved, from + (to - from) * t}});
  }
  SetCursor(fingerId, to);
}

void ScriptedTouches::Hold(int frames, int fingerId) {
  const glm::vec2 at = LastPosition(fingerId);
  for (int i = 0; i < frames; ++i) Push({{fingerId, TouchPhase::Stationary, at}});
}

void ScriptedTouches::Lift(int fingerId) { Push({{fingerId, TouchPhase::Ended, LastPosition(fingerId)}}); }

// Takes holdFrames + 2 frames, so even with no hold the press and lift fall in separate frames.
void ScriptedTouches::Tap(const glm::vec2& at, int holdFrames, int fingerId) {
  Press(at, fingerId);
  Hold(holdFrames, fingerId);
  Lift(fingerId);
}

void ScriptedTouches::Drag(const glm::vec2& from, const glm::vec2& to, int frames, int fingerId) {
  Press(from, fingerId);
  MoveTo(to, frames, fingerId);
  Lift(fingerId);
}

void ScriptedTouches::Idle(int frames) {
  for (int i = 0; i < frames; ++i) Push({});
}

void ScriptedTouches::Clear() {
  frames_.clear();
  cursor_.clear();
}

ScriptedTouches::Frame ScriptedTouches::Next() {
  if (frames_.empty()) return {};
  Frame f = std::move(frames_.front());
  frames_.pop_front();
  return f;
}

}  // namespace engine
