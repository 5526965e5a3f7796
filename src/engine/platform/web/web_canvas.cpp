/*
 * Creates a WebGL 2 context on a page element and keeps its drawing buffer matched to the
 * element's box in device pixels. Open stores the selector and context handle, makes the context
 * current and takes the first measurement; FitToPage is then called again whenever the page may
 * have changed. The element is looked up by selector each time, and the box, ratio and integer
 * size found there are what the accessors return until the next successful lookup.
 */
#include "engine/platform/web/web_canvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::platform::web {

namespace {
// The element's box on the page (CSS pixels): left, top, width, height; false when it is gone.
EM_JS(int, skywheel_js_element_box, (const char* selector, double* box), {
  var element = document.querySelector(UTF8ToString(selector));
  if (!element) return 0;
  var r = element.getBoundingClientRect();
  HEAPF64[(box >> 3) + 0] = r.left;
  HEAPF64[(box >> 3) + 1] = r.top;
  HEAPF64[(box >> 3) + 2] = r.width;
  HEAPF64[(box >> 3) + 3] = r.height;
  return 1;
});
}  // namespace

std::unique_ptr<WebCanvas> WebCanvas::Open(const std::string& selector, std::string* error,
                                           double antialiasUpToPixels) {
  double box[4] = {0, 0, 0, 0};
  const double ratio = emscripten_get_device_pixel_ratio();
  const bool placed = skywheel_js_element_box(selector.c_str(), box) != 0;
  // Measured before the context exists because antialiasing is fixed at creation. Area grows with
  // the ratio squared: 400 x 800 CSS pixels at ratio 3 make 2,880,000 drawable pixels.
  const double pixels = box[2] * box[3] * ratio * ratio;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;  // an opaque page: no compositing against what lies behind
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  // Smooth edges come from the browser: WebGL cannot resolve a multisampled buffer onto a canvas
  // whose format differs (an opaque canvas is RGB), so the game's own multisampling stays off.
  attributes.antialias =
      !placed || antialiasUpToPixels <= 0 || pixels <= antialiasUpToPixels ? EM_TRUE : EM_FALSE;
  attributes.premultipliedAlpha = EM_FALSE;
  attributes.preserveDrawingBuffer = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
  attributes.failIfMajorPerformanceCaveat = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector.c_str(), &attributes);
  // Valid handles are positive; zero or a negative result code means failure.
  if (context <= 0) {
    if (error) *error = "this browser gives no WebGL 2 context (error " + std::to_string(context) + ")";
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot reach it.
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
  double box[4] = {0, 0, 0, 0};
  if (!skywheel_js_element_box(selector_.c_str(), box)) return false;
  const double ratio = emscripten_get_device_pixel_ratio();
  // Stored before the size check, so a canvas that only moved still gets its new position although
  // the result is false.
  cssLeft_ = box[0];
  cssTop_ = box[1];
  cssWidth_ = box[2];
  cssHeight_ = box[3];
  const double cssW = cssWidth_, cssH = cssHeight_;
  pixelRatio_ = ratio > 0 ? ratio : 1.0;
  // Rounds to whole pixels (333 x 1.5 = 499.5 gives 500); a collapsed element still gets a 1-pixel
  // side.
  const int w = std::max(1, static_cast<int>(std::lround(cssW * pixelRatio_)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * pixelRatio_)));
  // Setting a canvas's size clears it even when the numbers are the same, so an unchanged size
  // must stop here.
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
