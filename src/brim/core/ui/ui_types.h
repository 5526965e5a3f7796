#pragma once
// Registers the screen toolkit's components (LimitedCanvas, CanvasCameraSetter) by name.
namespace Brim::Core::UI {
void RegisterScreenToolkitTypes();
}  // namespace Brim::Core::UI
