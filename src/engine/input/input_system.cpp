/*
 * Turns platform or scripted input into one list of touches and key changes per frame. Events
 * arriving between frames only update fingers_ and the pending key sets; BeginFrame then publishes
 * them, so game code sees a steady picture for the whole frame. The mouse is handled as one more
 * finger. Each finger passes through began, moved or stationary, and ended or canceled, with at
 * most one phase per frame. While a script has content, its touches replace the platform's in the
 * list.
 */
#include "engine/input/input_system.h"

// The browser build has no SDL: its platform layer calls the entry points below directly.
#if !defined(__EMSCRIPTEN__)
#include <SDL.h>
#endif

#include <algorithm>

#include "engine/core/screen.h"

namespace engine {

namespace {
// The mouse's slot among the platform's fingers.
constexpr std::uint64_t kMouseKey = ~0ull;
// Touches that start this soon and this close after the last one ended count as one more tap.
constexpr double kMultiTapSeconds = 0.5;
constexpr float kMultiTapInches = 0.25f;

// Without an engine the clock reads 0, so events can still be recorded.
double Now() {
  Engine* e = Engine::TryCurrent();
  return e ? e->time().realtimeSinceStartup : 0.0;
}

// Combines both ids because a finger id alone may repeat on another touch device.
std::uint64_t FingerKey(std::int64_t device, std::int64_t finger) {
  return (static_cast<std::uint64_t>(device) << 32) ^ static_cast<std::uint64_t>(finger);
}

// Normalised y grows downwards and screen y upwards, hence the flip: 0.25 on a screen 1000 pixels
// high becomes 750.
glm::vec2 FromNormalised(const glm::vec2& n) {
  return {n.x * static_cast<float>(Screen::width()), (1.0f - n.y) * static_cast<float>(Screen::height())};
}

#if !defined(__EMSCRIPTEN__)
// Window coordinates (y down, window units) to screen pixels (y up, drawable pixels).
glm::vec2 MousePixels(std::uint32_t windowId, int x, int y) {
  // Window units and drawable pixels differ on high-density displays. With an 800x600 window and a
  // 1600x1200 drawable, (100, 100) becomes (200, 1000). An unknown or zero-sized window keeps the
  // factor 1.
  float sx = 1, sy = 1;
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0) {
      sx = static_cast<float>(Screen::width()) / static_cast<float>(ww);
      sy = static_cast<float>(Screen::height()) / static_cast<float>(wh);
    }
  }
  return {static_cast<float>(x) * sx, static_cast<float>(Screen::height()) - static_cast<float>(y) * sy};
}
#endif
}  // namespace

// A touch between press and its last report. The pending flags hold phases that the frame list has
// yet to show, so the entry outlives the platform's up event.
struct InputSystem::Finger {
  std::uint64_t key = 0;
  int id = 0;
  glm::vec2 position{0.0f};
  glm::vec2 reported{0.0f};  // where the last frame's list had it
  bool beganPending = true;
  bool endPending = false;
  bool canceled = false;
  double lastChange = 0;
  int tapCount = 1;
};

// Defined here, where Finger is complete, because destroying the owning pointers in fingers_ needs
// the full type.
InputSystem::InputSystem() = default;
InputSystem::~InputSystem() = default;

// Returns the smallest id not in use: with 0 and 2 held the next touch gets 1. A finger whose end
// is still unreported keeps its id taken.
int InputSystem::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (const auto& [key, f] : fingers_) used = used || f->id == id;
    if (!used) return id;
  }
}

void InputSystem::Begin(std::uint64_t key, const glm::vec2& pixels) {
  if (auto it = fingers_.find(key); it != fingers_.end()) {
    // Down again without an up in between (a lost event): the old touch ends first.
    it->second->endPending = true;
    it->second->position = pixels;
    return;
  }
  auto f = std::make_unique<Finger>();
  f->key = key;
  f->id = FreeFingerId();  // the mouse gets 0 unless a finger holds it
  f->position = f->reported = pixels;
  f->lastChange = Now();
  // The radius is physical, so it scales with the screen: at 160 dpi it is 40 pixels. If a single
  // tap ended at 2.0 s, a press at 2.3 s within that distance gets tapCount 2.
  const float radius = kMultiTapInches * Screen::dpi();
  if (f->lastChange - lastTapTime_ <= kMultiTapSeconds && glm::distance(pixels, lastTapPosition_) <= radius) {
    f->tapCount = lastTapCount_ + 1;
  }
  // order_ keeps touches in the order they went down, whatever order fingers_ iterates in.
  order_.push_back(key);
  fingers_[key] = std::move(f);
}

void InputSystem::Move(std::uint64_t key, const glm::vec2& pixels) {
  auto it = fingers_.find(key);
  if (it == fingers_.end() || it->second->endPending) return;  // not down: a hover
  it->second->position = pixels;
}

// Only marks the end; BuildFromPlatform removes the finger once the final phase has been reported.
// An up without a known down is ignored.
void InputSystem::End(std::uint64_t key, const glm::vec2& pixels) {
  auto it = fingers_.find(key);
  if (it == fingers_.end()) return;
  it->second->position = pixels;
  it->second->endPending = true;
}

void InputSystem::FingerDown(std::int64_t device, std::int64_t finger, const glm::vec2& n) {
  Begin(FingerKey(device, finger), FromNormalised(n));
}
void InputSystem::FingerMove(std::int64_t device, std::int64_t finger, const glm::vec2& n) {
  Move(FingerKey(device, finger), FromNormalised(n));
}
void InputSystem::FingerUp(std::int64_t device, std::int64_t finger, const glm::vec2& n) {
  End(FingerKey(device, finger), FromNormalised(n));
}
// Positions are already in screen pixels here, unlike the normalised ones of the finger calls.
void InputSystem::MouseDown(const glm::vec2& pixels) { Begin(kMouseKey, pixels); }
void InputSystem::MouseMove(const glm::vec2& pixels) { Move(kMouseKey, pixels); }
void InputSystem::MouseUp(const glm::vec2& pixels) { End(kMouseKey, pixels); }

void InputSystem::KeyDown(int keyCode) {
  // Only the change from up to held counts, so a repeated down for a held key does not report a
  // new press.
  if (keysHeld_.insert(keyCode).second) pendingDown_.insert(keyCode);
}
void InputSystem::KeyUp(int keyCode) {
  keysHeld_.erase(keyCode);
  pendingUp_.insert(keyCode);
}
void InputSystem::ScriptKeyUp(int keyCode) { KeyUp(keyCode); }
void InputSystem::ScriptKeyDown(int keyCode) { KeyDown(keyCode); }

// Fingers stay in the map with the canceled flag, so game code gets a Canceled phase instead of
// touches that vanish.
void InputSystem::CancelAll() {
  for (auto& [key, f] : fingers_) {
    f->endPending = true;
    f->canceled = true;
  }
}

void InputSystem::ApplicationPause(bool paused) {
  if (paused) CancelAll();
}

void InputSystem::BeginFrame() {
  // Events gathered since the last call become this frame's, replacing the previous ones. The
  // explicit clear is needed because a moved-from set has unspecified contents.
  keysUp_ = std::move(pendingUp_);
  keysDown_ = std::move(pendingDown_);
  pendingUp_.clear();
  pendingDown_.clear();
  if (!script_.empty()) {
    BuildFromScript();
  } else {
    BuildFromPlatform();
  }
}

void InputSystem::BuildFromPlatform() {
  touches_.clear();
  const double now = Now();
  // Ended keys are collected and erased after the loop, since erasing from order_ here would
  // invalidate the iteration.
  std::vector<std::uint64_t> gone;
  for (std::uint64_t key : order_) {
    auto it = fingers_.find(key);
    if (it == fingers_.end()) continue;
    Finger& f = *it->second;
    Touch t;
    t.fingerId = f.id;
    t.position = t.rawPosition = f.position;
    t.tapCount = f.tapCount;
    // Began is tested before the end, so a quick tap shows Began in this frame and Ended in the
    // next.
    if (f.beganPending) {
      // A touch that began and ended within one frame still shows as began first.
      t.phase = TouchPhase::Began;
      // Reports the press position, not the latest one, so early movement is not lost. A press at
      // (10, 10) dragged to (14, 10) before the frame shows Began at (10, 10), then Moved by (4,
      // 0).
      t.position = t.rawPosition = f.reported;
      f.beganPending = false;
      f.lastChange = now;
    } else if (f.endPending) {
      t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      t.deltaPosition = f.position - f.reported;
      t.deltaTime = static_cast<float>(now - f.lastChange);
      // Remembered for Begin, which compares the next press with this time and place to count
      // taps.
      lastTapTime_ = now;
      lastTapPosition_ = f.position;
      lastTapCount_ = f.tapCount;
      gone.push_back(key);
    } else if (f.position != f.reported) {
      t.phase = TouchPhase::Moved;
      t.deltaPosition = f.position - f.reported;
      t.deltaTime = static_cast<float>(now - f.lastChange);
      f.lastChange = now;
    } else {
      t.phase = TouchPhase::Stationary;
      // lastChange is left alone, so the time keeps growing while the finger rests.
      t.deltaTime = static_cast<float>(now - f.lastChange);
    }
    // The next frame's movement is measured from what was actually shown, so the deltas add up to
    // the whole path.
    f.reported = t.position;
    touches_.push_back(t);
  }
  for (std::uint64_t key : gone) {
    fingers_.erase(key);
    order_.erase(std::remove(order_.begin(), order_.end(), key), order_.end());
  }
}

void InputSystem::BuildFromScript() {
  touches_.clear();
  const double now = Now();
  for (const ScriptedTouch& s : script_.Next()) {
    Touch t;
    t.fingerId = s.fingerId;
    t.phase = s.phase;
    t.position = t.rawPosition = s.position;
    auto last = scriptedLast_.find(s.fingerId);
    // A finger's first appearance has nothing to compare with, so its deltas stay at their
    // defaults even if the script omits Began.
    if (s.phase == TouchPhase::Began || last == scriptedLast_.end()) {
      scriptedChanged_[s.fingerId] = now;
    } else {
      t.deltaPosition = s.position - last->second;
      t.deltaTime = static_cast<float>(now - scriptedChanged_[s.fingerId]);
      if (s.phase == TouchPhase::Moved) scriptedChanged_[s.fingerId] = now;
    }
    if (s.phase == TouchPhase::Ended || s.phase == TouchPhase::Canceled) {
      // Forgetting the finger lets a later touch reuse its id without a jump measured from the old
      // position.
      scriptedLast_.erase(s.fingerId);
      scriptedChanged_.erase(s.fingerId);
    } else {
      scriptedLast_[s.fingerId] = s.position;
    }
    touches_.push_back(t);
  }
}

void InputSystem::HandleSdlEvent(const void* sdlEvent) {
#if defined(__EMSCRIPTEN__)
  (void)sdlEvent;
#else
  if (!sdlEvent) return;
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  switch (e.type) {
    case SDL_FINGERDOWN:
      FingerDown(e.tfinger.touchId, e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
      break;
    case SDL_FINGERMOTION:
      FingerMove(e.tfinger.touchId, e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
      break;
    case SDL_FINGERUP:
      FingerUp(e.tfinger.touchId, e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Mouse events made up from touches would count every finger twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      MouseDown(MousePixels(e.button.windowID, e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      MouseMove(MousePixels(e.motion.windowID, e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      MouseUp(MousePixels(e.button.windowID, e.button.x, e.button.y));
      break;
    case SDL_KEYDOWN:
      // Auto-repeat is filtered out: only the physical press counts.
      if (!e.key.repeat) KeyDown(static_cast<int>(e.key.keysym.sym));
      break;
    case SDL_KEYUP:
      KeyUp(static_cast<int>(e.key.keysym.sym));
      break;
    case SDL_WINDOWEVENT:
      // After focus is lost the up events may go elsewhere, so touches are canceled rather than
      // left held.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAll();
      break;
    default:
      break;
  }
#endif
}

// Installs the system on first use. It can therefore change the engine's list of systems, which
// the read-only Input calls avoid through Installed().
InputSystem& GetInputSystem() {
  Engine& engine = Engine::Current();
  if (auto* s = engine.GetSystem<InputSystem>()) return *s;
  return engine.AddSystem<InputSystem>();
}

void HandleSdlInputEvent(const void* sdlEvent) {
  // Events that arrive while no engine exists are dropped.
  if (Engine::TryCurrent()) GetInputSystem().HandleSdlEvent(sdlEvent);
}

namespace {
// Reading input never installs the system: a read from inside another system's hook must not
// add a system while the engine walks them. Without one there are simply no touches.
const InputSystem* Installed() {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSystem<InputSystem>() : nullptr;
}
}  // namespace

const std::vector<Touch>& Input::touches() {
  // Returned by reference, so the empty list has to outlive the call.
  static const std::vector<Touch> none;
  const InputSystem* s = Installed();
  return s ? s->touches() : none;
}
int Input::touchCount() { return static_cast<int>(touches().size()); }
Touch Input::GetTouch(int index) {
  const auto& list = touches();
  if (index < 0 || index >= static_cast<int>(list.size())) {
    Touch none;
    // An index out of range yields a touch with fingerId -1, an id FreeFingerId does not hand out.
    none.fingerId = -1;
    return none;
  }
  return list[static_cast<std::size_t>(index)];
}
bool Input::GetKeyUp(int keyCode) {
  const InputSystem* s = Installed();
  // Without an installed system the key counts as untouched.
  return s && s->GetKeyUp(keyCode);
}
bool Input::GetKeyDown(int keyCode) {
  const InputSystem* s = Installed();
  return s && s->GetKeyDown(keyCode);
}
bool Input::GetKey(int keyCode) {
  const InputSystem* s = Installed();
  return s && s->GetKey(keyCode);
}

}  // namespace engine
