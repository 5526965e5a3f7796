#pragma once
// The page's canvas with a WebGL 2 context (OpenGL ES 3.0): the browser's counterpart of
// GlWindow. Its backing store follows the canvas's size on the page times the device pixel ratio,
// so the game draws at the phone's real resolution.
#include <cstdint>
#include <memory>
#include <string>

namespace engine::platform::web {

class WebCanvas {
 public:
  // Null (and `error` set) when the page has no such canvas or the browser gives no WebGL 2. The
  // browser smooths edges only while the canvas holds at most `antialiasUpToPixels` drawable
  // pixels: beyond that the scene is drawn smaller and stretched anyway (a pixel budget), and
  // multisampling the whole high-density canvas would only cost fill.
  static std::unique_ptr<WebCanvas> Open(const std::string& selector, std::string* error = nullptr,
                                         double antialiasUpToPixels = 0);
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  void MakeCurrent();
  // Sizes the drawing buffer to the canvas's page size x devicePixelRatio; true when it changed.
  bool FitToPage();
  // The size in pixels of what GL draws into.
  void DrawableSize(int& width, int& height) const;
  int width() const { return width_; }
  int height() const { return height_; }
  // Drawable pixels per page (CSS) pixel.
  double pixelRatio() const { return pixelRatio_; }
  // The canvas's place and size on the page, in CSS pixels.
  double cssLeft() const { return cssLeft_; }
  double cssTop() const { return cssTop_; }
  double cssWidth() const { return cssWidth_; }
  double cssHeight() const { return cssHeight_; }
  const std::string& selector() const { return selector_; }

 private:
  WebCanvas() = default;
  std::string selector_;
  std::intptr_t context_ = 0;
  int width_ = 0;
  int height_ = 0;
  double pixelRatio_ = 1;
  double cssLeft_ = 0;
  double cssTop_ = 0;
  double cssWidth_ = 0;
  double cssHeight_ = 0;
};

}  // namespace engine::platform::web
