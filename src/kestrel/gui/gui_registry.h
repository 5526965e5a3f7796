#pragma once
// Registers the screen framework's component types by name (for content files), the names of its
// enumerations and its content checks. Safe to call more than once.
namespace Kestrel::GUI {

void RegisterGUITypes();

}  // namespace Kestrel::GUI
