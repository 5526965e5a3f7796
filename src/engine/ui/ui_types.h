#pragma once
// Registers the interface component types by name for content files, the names of their
// enumerations, and sprites by resource path for texture fields.
namespace engine {
void RegisterUiTypes();
}  // namespace engine
