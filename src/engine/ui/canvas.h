#pragma once
// A canvas: the root of an interface tree. It lays its rectangle over the whole target (the
// screen, or the camera's picture), scales it with its CanvasScaler and hands its widgets to the
// renderer as overlay batches, in hierarchy order (later siblings draw on top).
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/render/overlay.h"
#include "engine/ui/rect_transform.h"

namespace engine {

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

class Graphic;

class Canvas : public Component, public OverlaySource {
 public:
  static void Describe(TypeBuilder& t);

  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;  // drawn over this camera's picture in ScreenSpaceCamera mode
  int sortingOrder = 0;     // root canvases: higher draws on top

  void SetRenderCamera(Camera* camera) {
    renderMode = CanvasRenderMode::ScreenSpaceCamera;
    worldCamera = camera;
  }

  // A root canvas has no enabled canvas above it; nested canvases draw as part of their root.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Pixel size of what the canvas covers: the camera's target, else the screen.
  glm::ivec2 pixelSize() const;
  // Canvas units to pixels (the CanvasScaler's factor, 1 without one).
  float scaleFactor() const;
  // The root canvas rectangle in canvas units (pixel size / scale factor), centred on the pivot.
  UiRect rootRect() const;
  // Canvas units -> target pixels for the root canvas.
  glm::mat4 rootToScreenMatrix() const;

  // Brings every rectangle under this canvas in step (anchors follow a resized target).
  void UpdateLayout();
  // Every enabled graphic on an active object, in draw order, with its local-to-pixels matrix.
  void VisitGraphics(const std::function<void(Graphic&, const glm::mat4&)>& visit);
  // This canvas's batches for a target of the given size, as the renderer asks for them.
  std::vector<OverlayBatch> BuildBatches(int targetWidth, int targetHeight);

  // Enabled root canvases, in the order they draw (sortingOrder, then enable order).
  static std::vector<Canvas*> RootCanvases();

  // OverlaySource
  int overlayOrder() const override { return sortingOrder; }
  const Camera* overlayCamera() const override;
  void CollectOverlay(int targetWidth, int targetHeight, std::vector<OverlayBatch>& out) override;

  void OnEnable() override;
  void OnDisable() override;
  ~Canvas() override;

 private:
  // While batches are collected the target the renderer gave wins over the guessed one.
  glm::ivec2 targetOverride_{0, 0};
  bool registered_ = false;
};

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler : public Component {
 public:
  static void Describe(TypeBuilder& t);

  CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  // 0 = match the width, 1 = match the height, between = blend (in log space).
  float matchWidthOrHeight = 0.0f;
  float scaleFactor = 1.0f;  // ConstantPixelSize mode

  // Canvas units -> pixels for a target of this size.
  float ScaleFactorFor(const glm::vec2& pixelSize) const;
};

}  // namespace engine
