/*
 * Enters both canvas components in the engine's type registry, so one call covers the toolkit.
 */
#include "brim/core/ui/ui_types.h"

#include "brim/core/ui/canvas_camera_setter.h"
#include "brim/core/ui/limited_canvas.h"

namespace Brim::Core::UI {

void RegisterScreenToolkitTypes() {
  engine::TypeRegistry::Register<LimitedCanvas>();
  engine::TypeRegistry::Register<CanvasCameraSetter>();
}

}  // namespace Brim::Core::UI
