#pragma once
// This frame's touches and key releases. Platform events (SDL finger, mouse and key events) are
// queued as they arrive and become the touch list at the start of the next frame; a script, when
// it has frames queued, supplies the touches instead (tests, the bot).
//
// The mouse counts as finger 0 on desktops: press = began, motion while pressed = moved, still
// while pressed = stationary, release = ended. Positions are pixels, y up from the bottom.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/scripted_touches.h"
#include "engine/input/touch.h"

namespace engine {

// Key codes are the platform's: printable keys are their character ('1' = 49).
constexpr int kKeyAlpha1 = '1';
constexpr int kKeyEscape = 27;
// A phone's back button or a browser's back gesture.
constexpr int kKeyBack = 0x4000010E;

class InputSystem : public System {
 public:
  static constexpr SystemRank kRank = SystemRank::Input;
  InputSystem();
  ~InputSystem() override;

  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // True in the frame after the key was released / pressed; GetKey while it is held.
  bool GetKeyUp(int keyCode) const { return keysUp_.count(keyCode) > 0; }
  bool GetKeyDown(int keyCode) const { return keysDown_.count(keyCode) > 0; }
  bool GetKey(int keyCode) const { return keysHeld_.count(keyCode) > 0; }

  ScriptedTouches& script() { return script_; }
  // A key release (or press) as if it came from the keyboard, seen in the next frame.
  void ScriptKeyUp(int keyCode);
  void ScriptKeyDown(int keyCode);

  // One SDL event (`const SDL_Event*`), from the platform loop; other events are ignored.
  void HandleSdlEvent(const void* sdlEvent);

  // Platform-independent entry points the SDL adapter uses (also handy for harnesses).
  // Finger positions are normalised 0..1 with y down, as touch screens report them.
  void FingerDown(std::int64_t device, std::int64_t finger, const glm::vec2& normalised);
  void FingerMove(std::int64_t device, std::int64_t finger, const glm::vec2& normalised);
  void FingerUp(std::int64_t device, std::int64_t finger, const glm::vec2& normalised);
  // Mouse positions are pixels with y up.
  void MouseDown(const glm::vec2& pixels);
  void MouseMove(const glm::vec2& pixels);
  void MouseUp(const glm::vec2& pixels);
  void KeyDown(int keyCode);
  void KeyUp(int keyCode);
  // Every finger on the screen is cancelled (the application lost focus).
  void CancelAll();

  void BeginFrame() override;
  void ApplicationPause(bool paused) override;

 private:
  struct Finger;
  void Begin(std::uint64_t key, const glm::vec2& pixels);
  void Move(std::uint64_t key, const glm::vec2& pixels);
  void End(std::uint64_t key, const glm::vec2& pixels);
  int FreeFingerId() const;
  void BuildFromPlatform();
  void BuildFromScript();

  std::vector<Touch> touches_;
  std::map<std::uint64_t, std::unique_ptr<Finger>> fingers_;  // by platform key
  std::vector<std::uint64_t> order_;                          // keys in touch-down order
  std::map<int, glm::vec2> scriptedLast_;                     // scripted finger -> last position
  std::map<int, double> scriptedChanged_;
  std::set<int> keysUp_, keysDown_, keysHeld_;
  std::set<int> pendingUp_, pendingDown_;
  ScriptedTouches script_;
  // For tap counting: where and when the last touch ended.
  glm::vec2 lastTapPosition_{-1e9f};
  double lastTapTime_ = -1e9;
  int lastTapCount_ = 0;
};

// The input system of the current engine, added on first use. Install it at start-up, before
// systems that read touches in their BeginFrame (the interface), so the list is built first.
InputSystem& GetInputSystem();

// Static view for game code; empty when no input system is installed.
class Input {
 public:
  static const std::vector<Touch>& touches();
  static int touchCount();
  static Touch GetTouch(int index);  // a default Touch (finger -1) for an index out of range
  static bool GetKeyUp(int keyCode);
  static bool GetKeyDown(int keyCode);
  static bool GetKey(int keyCode);
};

// The platform loop hands every SDL event here (`const SDL_Event*`).
void HandleSdlInputEvent(const void* sdlEvent);

}  // namespace engine
