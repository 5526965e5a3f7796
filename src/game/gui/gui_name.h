#pragma once
// The screens' indices in the GUI manager's handler list. The "Main" scene lists the handlers in
// this order; the lose screen's handler is outside the list and has no index.
class GUIName {
 public:
  static inline int GUI_UIMainMenuHandler = 0;
  static inline int GUI_UIMainGameHandler = 1;
  static inline int GUI_UISettingHandler = 2;
  static inline int GUI_UIResultWinHandler = 3;
};
