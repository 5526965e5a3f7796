#include "engine/platform/web/web_canvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::platform::web {

std::unique_ptr<WebCanvas> WebCanvas::Open(const std::string& selector, std::string* error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;  // an opaque page: no compositing against what lies behind
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  // Smooth edges come from the browser: WebGL cannot resolve a multisampled buffer onto a canvas
  // whose format differs (an opaque canvas is RGB), so the game's own multisampling stays off.
  attributes.antialias = EM_TRUE;
  attributes.premultipliedAlpha = EM_FALSE;
  attributes.preserveDrawingBuffer = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
  attributes.failIfMajorPerformanceCaveat = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector.c_str(), &attributes);
  if (context <= 0) {
    if (error) *error = "this browser gives no WebGL 2 context (error " + std::to_string(context) + ")";
    return nullptr;
  }
  std::unique_ptr<WebCanvas> canvas(new WebCanvas());
  canvas->selector_ = selector;
  canvas->context_ = static_cast<std::intptr_t>(context);
  canvas->MakeCurrent();
  canvas->FitToPage();
  return canvas;
}

WebCanvas::~WebCanvas() {
  if (context_ > 0) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
}

void WebCanvas::MakeCurrent() {
  emscripten_webgl_make_context_current(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
}

bool WebCanvas::FitToPage() {
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size(selector_.c_str(), &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  const double ratio = emscripten_get_device_pixel_ratio();
  cssWidth_ = cssW;
  cssHeight_ = cssH;
  pixelRatio_ = ratio > 0 ? ratio : 1.0;
  const int w = std::max(1, static_cast<int>(std::lround(cssW * pixelRatio_)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * pixelRatio_)));
  if (w == width_ && h == height_) return false;
  width_ = w;
  height_ = h;
  emscripten_set_canvas_element_size(selector_.c_str(), w, h);
  return true;
}

void WebCanvas::DrawableSize(int& width, int& height) const {
  width = width_;
  height = height_;
}

}  // namespace engine::platform::web
