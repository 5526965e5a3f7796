#pragma once
// Switches the camera a canvas renders for, and back to its primary camera.
#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace Brim::Core::UI {

class CanvasCameraSetter : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);
  // The last one created.
  static engine::Ref<CanvasCameraSetter> Instance;

  engine::Ref<engine::Camera> primaryCamera;
  engine::Ref<engine::Canvas> canvas;

  void SetCamera(engine::Camera* camera);
  void UnsetCamera() { SetCamera(primaryCamera.get()); }

  void OnCreate() override;
};

}  // namespace Brim::Core::UI
