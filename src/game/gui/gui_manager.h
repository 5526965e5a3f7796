#pragma once
// The game's screen manager: the framework's manager under the game's own name, reached through
// `instance`. Before its first frame it sets the frame rate to 60.
#include "kestrel/gui/gui_manager_base.h"

class GUIManager : public Kestrel::GUI::GUIManagerBase {
 public:
  static constexpr int kTargetFrameRate = 60;

  // The live manager as a GUIManager; null when there is none (and logged when it is another kind).
  static GUIManager* instance() { return InstanceAs<GUIManager>(); }

  void OnStart() override;
};
