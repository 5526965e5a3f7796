#pragma once
// An SDL2 window with an OpenGL context: GL 3.3 core where the device has it, else GL ES 3.0.
// Offscreen (SDL's offscreen video driver, no display needed) for headless pictures and tests.
// SDL types stay inside the platform layer.
#include <memory>
#include <string>

struct SDL_Window;

namespace engine::platform {

struct WindowOptions {
  std::string title = "Skywheel";
  int width = 540;  // window size in screen units; portrait by default
  int height = 960;
  bool offscreen = false;
  bool resizable = true;
  bool vsync = true;
};

class GlWindow {
 public:
  // Null (and `error` set) when no window or no usable GL context can be had.
  static std::unique_ptr<GlWindow> Open(const WindowOptions& options, std::string* error = nullptr);
  // A hidden window of that size, without vsync, for pictures drawn where there is no display.
  static std::unique_ptr<GlWindow> OpenOffscreen(int width, int height, std::string* error = nullptr);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  void MakeCurrent();
  void Swap();
  // The size in pixels of what GL draws into (larger than the window on high-DPI screens).
  void DrawableSize(int& width, int& height) const;
  bool gles() const { return gles_; }
  bool vsync() const { return vsync_; }
  bool offscreen() const { return offscreen_; }
  SDL_Window* sdlWindow() const { return window_; }

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool vsync_ = false;
  bool offscreen_ = false;
  bool initialisedVideo_ = false;
};

}  // namespace engine::platform
