/*
 * Gives the name of a screen status for messages, or "?" for a number outside the enumeration.
 */
#include "kestrel/gui/gui_types.h"

namespace Kestrel::GUI {

const char* ToString(GUIStatus status) {
  switch (status) {
    case GUIStatus::Invalid: return "Invalid";
    case GUIStatus::Ready: return "Ready";
    case GUIStatus::Showing: return "Showing";
    case GUIStatus::Showed: return "Showed";
    case GUIStatus::Hiding: return "Hiding";
    case GUIStatus::Hidden: return "Hidden";
  }
  return "?";
}

}  // namespace Kestrel::GUI
