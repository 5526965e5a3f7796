#include "engine/platform/web/web_loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <cstring>
#include <string>

#include "engine/core/screen.h"
#include "engine/input/input_system.h"
#include "engine/platform/web/web_storage.h"
#include "engine/render/render_system.h"

namespace engine::platform::web {

namespace {

struct Loop {
  Engine* engine = nullptr;
  WebCanvas* canvas = nullptr;
  WebLoopOptions options;
  double last = 0;
  int frames = 0;
  bool hidden = false;
  bool blurred = false;
  bool contextLost = false;
  int backs = 0;
  bool mouseDown = false;
};

Loop& L() {
  static Loop loop;
  return loop;
}

// Preference writes are checked for this often (frames); a pause checks at once.
constexpr int kPersistEveryFrames = 30;

InputSystem* Input() { return L().engine ? &GetInputSystem() : nullptr; }

// Page (CSS) pixels on the canvas, y down, to what the input system takes.
glm::vec2 Normalised(double x, double y) {
  const WebCanvas& c = *L().canvas;
  const double w = c.cssWidth() > 0 ? c.cssWidth() : 1;
  const double h = c.cssHeight() > 0 ? c.cssHeight() : 1;
  return {static_cast<float>(x / w), static_cast<float>(y / h)};
}

glm::vec2 MousePixels(double x, double y) {
  const glm::vec2 n = Normalised(x, y);
  return {n.x * static_cast<float>(Screen::width()), (1.0f - n.y) * static_cast<float>(Screen::height())};
}

void ApplyPause() {
  Loop& l = L();
  const bool paused = l.hidden || l.blurred || l.contextLost;
  if (l.engine && paused != l.engine->applicationPaused()) {
    l.engine->SetApplicationPaused(paused);
    // What the game saved on pausing goes to storage now: a hidden page may never run again.
    if (paused) PersistIfChanged();
  }
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  InputSystem* input = Input();
  if (!input) return EM_TRUE;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const glm::vec2 n = Normalised(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
    const auto finger = static_cast<std::int64_t>(t.identifier);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        input->FingerDown(0, finger, n);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        input->FingerMove(0, finger, n);
        break;
      default:  // end and cancel: the finger is gone
        input->FingerUp(0, finger, n);
        break;
    }
  }
  return EM_TRUE;  // no scrolling, zooming or made-up mouse events under the finger
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  InputSystem* input = Input();
  Loop& l = L();
  if (!input || !l.canvas) return EM_FALSE;
  // Moves and releases come from the whole window: place them against the canvas's box.
  const glm::vec2 p = MousePixels(static_cast<double>(e->clientX) - l.canvas->cssLeft(),
                                  static_cast<double>(e->clientY) - l.canvas->cssTop());
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button != 0) return EM_FALSE;
      l.mouseDown = true;
      input->MouseDown(p);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (l.mouseDown) input->MouseMove(p);
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button != 0 || !l.mouseDown) return EM_FALSE;
      l.mouseDown = false;
      input->MouseUp(p);
      return EM_TRUE;
    default:
      return EM_FALSE;
  }
}

// The desktop's key codes: printable keys are their (lower-case) character.
int KeyCode(const EmscriptenKeyboardEvent& e) {
  if (std::strlen(e.key) == 1) return std::tolower(static_cast<unsigned char>(e.key[0]));
  static const struct {
    const char* name;
    int code;
  } named[] = {{"Escape", 27}, {"Enter", 13}, {"Backspace", 8}, {"Tab", 9}, {"Delete", 127}};
  for (const auto& n : named) {
    if (std::strcmp(e.key, n.name) == 0) return n.code;
  }
  return 0;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  InputSystem* input = Input();
  const int code = KeyCode(*e);
  if (!input || code == 0) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    if (!e->repeat) input->KeyDown(code);
  } else {
    input->KeyUp(code);
  }
  return EM_FALSE;  // the browser's own shortcuts keep working
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  L().hidden = e->hidden != 0;
  ApplyPause();
  return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
  L().blurred = type == EMSCRIPTEN_EVENT_BLUR;
  if (L().blurred) {
    if (InputSystem* input = Input()) input->CancelAll();
  }
  ApplyPause();
  return EM_FALSE;
}

// A lost WebGL context (the browser reclaimed the GPU) stops the frames and game time, as a
// hidden page does; once it is back, every GPU resource is rebuilt and the game goes on.
EM_BOOL OnContextLost(int, const void*, void*) {
  L().contextLost = true;
  ApplyPause();
  return EM_TRUE;
}

EM_BOOL OnContextRestored(int, const void*, void*) {
  Loop& l = L();
  if (!l.engine || !l.canvas) return EM_TRUE;
  l.canvas->MakeCurrent();
  if (auto* render = l.engine->GetSystem<RenderSystem>()) render->RebuildDevice();
  l.contextLost = false;
  l.last = emscripten_get_now() / 1000.0;  // the time the context was gone is not game time
  ApplyPause();
  return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  if (L().canvas && L().canvas->FitToPage()) UpdateScreenSize(*L().canvas);
  return EM_FALSE;
}

EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void*) {
  return OnResize(0, nullptr, nullptr);
}

void Frame(void*) {
  Loop& l = L();
  if (l.contextLost) return;
  // The page may have changed size without telling (zoom, browser bars).
  if (l.canvas->FitToPage()) UpdateScreenSize(*l.canvas);
  const double now = emscripten_get_now() / 1000.0;
  const double dt = l.frames == 0 ? l.engine->options().frameStep : now - l.last;
  l.last = now;
  l.engine->Frame(dt);
  if (l.options.afterFrame) l.options.afterFrame(l.frames);
  ++l.frames;
  if (l.frames % kPersistEveryFrames == 0) {
    PersistIfChanged();
    UpdateScreenSize(*l.canvas);  // the safe insets may change without a resize (browser bars)
  }
}

// The page's back gesture (see shell.html) comes as the back key, pressed and released.
EM_JS(void, skywheel_js_listen_back, (), {
  if (window.skywheelBack) window.skywheelBack.listen(function() { Module._skywheel_web_back(); });
});

EM_JS(void, skywheel_js_arm_back, (int on), {
  if (window.skywheelBack) window.skywheelBack.arm(!!on);
});

// The notch and rounded corners: the page's #safe-area box (shell.html) is the viewport less
// them, in CSS pixels. Top and bottom insets; false without the box.
EM_JS(int, skywheel_js_safe_insets, (double* insets), {
  var box = document.getElementById('safe-area');
  if (!box) return 0;
  var r = box.getBoundingClientRect();
  HEAPF64[(insets >> 3) + 0] = Math.max(0, r.top);
  HEAPF64[(insets >> 3) + 1] = Math.max(0, window.innerHeight - r.bottom);
  return 1;
});

}  // namespace

void TakeBackGesture(bool take) {
  static int taken = -1;
  if (taken == static_cast<int>(take)) return;
  taken = static_cast<int>(take);
  skywheel_js_arm_back(take ? 1 : 0);
}

void UpdateScreenSize(const WebCanvas& canvas) {
  int w = 0, h = 0;
  canvas.DrawableSize(w, h);
  if (w > 0 && h > 0) Screen::SetSize(w, h);
  double insets[2] = {0, 0};
  if (skywheel_js_safe_insets(insets)) {
    Screen::SetSafeInsets(static_cast<float>(insets[0] * canvas.pixelRatio()),
                          static_cast<float>(insets[1] * canvas.pixelRatio()));
  }
  // A page pixel is about 1/160 inch on phones, the desktop's baseline too.
  Screen::SetDpi(static_cast<float>(160.0 * canvas.pixelRatio()));
}

int BackGestures() { return L().backs; }

bool PagePaused() { return L().hidden || L().blurred || L().contextLost; }

void StartWebLoop(Engine& engine, WebCanvas& canvas, WebLoopOptions options) {
  Loop& l = L();
  l.engine = &engine;
  l.canvas = &canvas;
  l.options = std::move(options);
  canvas.FitToPage();
  UpdateScreenSize(canvas);
  const char* target = canvas.selector().c_str();
  emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(target, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, OnMouse);
  // Moves and releases outside the canvas still belong to a drag that began on it.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnResize);
  emscripten_set_orientationchange_callback(nullptr, EM_TRUE, OnOrientation);
  emscripten_set_webglcontextlost_callback(target, nullptr, EM_TRUE, OnContextLost);
  emscripten_set_webglcontextrestored_callback(target, nullptr, EM_TRUE, OnContextRestored);
  skywheel_js_listen_back();
  EmscriptenVisibilityChangeEvent visibility;
  if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) {
    l.hidden = visibility.hidden != 0;
    ApplyPause();
  }
  // Every animation frame; the page keeps running after main returns.
  emscripten_set_main_loop_arg(Frame, nullptr, 0, EM_FALSE);
}

}  // namespace engine::platform::web

extern "C" EMSCRIPTEN_KEEPALIVE void skywheel_web_back() {
  ++engine::platform::web::L().backs;
  if (engine::InputSystem* input = engine::platform::web::Input()) {
    input->KeyDown(engine::kKeyBack);
    input->KeyUp(engine::kKeyBack);
  }
}
