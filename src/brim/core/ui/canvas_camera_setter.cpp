/*
 * Points the canvas found on its own object at the primary camera on creation, and publishes the
 * newest setter through a static reference.
 */
#include "brim/core/ui/canvas_camera_setter.h"

#include "engine/core/scene_object.h"
#include "engine/core/static_reset.h"

namespace Brim::Core::UI {

engine::Ref<CanvasCameraSetter> CanvasCameraSetter::Instance;

void CanvasCameraSetter::Describe(engine::TypeBuilder& t) {
  t.Field("primaryCamera", &CanvasCameraSetter::primaryCamera);
}

void CanvasCameraSetter::OnCreate() {
  engine::StaticResets::Add(&Instance, [] { Instance.reset(); });
  // Must precede SetCamera, which silently does nothing while this reference is empty.
  canvas = GetComponent<engine::Canvas>();
  SetCamera(primaryCamera.get());
  Instance = this;
}

void CanvasCameraSetter::SetCamera(engine::Camera* camera) {
  if (engine::Canvas* c = canvas.get()) c->worldCamera = camera;
}

}  // namespace Brim::Core::UI
