#include "engine/platform/gl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine::platform {

namespace {
SDL_Window* TryOpen(const WindowOptions& o, bool es, SDL_GLContext& context) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.offscreen) flags |= SDL_WINDOW_HIDDEN;
  if (o.resizable && !o.offscreen) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                   o.height, flags);
  if (!w) return nullptr;
  context = SDL_GL_CreateContext(w);
  if (!context) {
    SDL_DestroyWindow(w);
    return nullptr;
  }
  return w;
}
}  // namespace

std::unique_ptr<GlWindow> GlWindow::Open(const WindowOptions& options, std::string* error) {
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // Phones and touch screens: fingers arrive as finger events, not as a fake mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("cannot start video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<GlWindow> win(new GlWindow());
  win->initialisedVideo_ = true;
  win->offscreen_ = options.offscreen;
  SDL_GLContext context = nullptr;
  // Desktop GL first; ES where that is all the device has. SKYWHEEL_GLES=1 asks for ES first, so
  // the shaders can be checked against the phone dialect on a desktop.
  const char* preferEs = SDL_getenv("SKYWHEEL_GLES");
  const bool esFirst = preferEs && preferEs[0] == '1';
  win->window_ = TryOpen(options, esFirst, context);
  win->gles_ = esFirst;
  if (!win->window_) {
    win->window_ = TryOpen(options, !esFirst, context);
    win->gles_ = !esFirst;
  }
  if (!win->window_) {
    if (error) *error = std::string("no OpenGL 3.3 or ES 3.0 context: ") + SDL_GetError();
    return nullptr;
  }
  win->context_ = context;
  SDL_GL_MakeCurrent(win->window_, context);
  win->vsync_ = false;
  if (options.vsync && !options.offscreen) {
    // Adaptive first (late frames tear instead of halving the rate), then plain vsync.
    win->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  if (!options.offscreen) {
    // Shown black at once (the first picture fades in from black) rather than with whatever the
    // screen held while the game sets itself up.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(win->window_);
  }
  return win;
}

std::unique_ptr<GlWindow> GlWindow::OpenOffscreen(int width, int height, std::string* error) {
  WindowOptions o;
  o.width = width;
  o.height = height;
  o.offscreen = true;
  o.vsync = false;
  return Open(o, error);
}

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (initialisedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void GlWindow::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

void GlWindow::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

}  // namespace engine::platform
