#pragma once
// The handlers of the game's screens. They add nothing to the framework's handler (fields and
// behaviour are inherited); each exists so the scene names its screen's handler by class.
#include "kestrel/gui/gui_handler_base.h"

class UIMainMenuHandler : public Kestrel::GUI::GUIHandlerBase {};
class UIMainGameHandler : public Kestrel::GUI::GUIHandlerBase {};
class UISettingHandler : public Kestrel::GUI::GUIHandlerBase {};
class UIResultWinHandler : public Kestrel::GUI::GUIHandlerBase {};
class UIResultLoseHandler : public Kestrel::GUI::GUIHandlerBase {};
// The pause screen is outside the manager's list too: the run's pause brings it up (GamePause).
class UIPauseHandler : public Kestrel::GUI::GUIHandlerBase {};
