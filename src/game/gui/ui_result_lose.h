#pragma once
// The lose screen: a panel without content of its own. No index names it and nothing shows it.
#include "kestrel/gui/gui_base.h"

class UIResultLose : public Kestrel::GUI::GUIBase {
 public:
  bool Show(const Kestrel::GUI::GUIParameter& parameter) override { return GUIBase::Show(parameter); }
  void Hide(const Kestrel::GUI::GUIParameter& parameter) override { GUIBase::Hide(parameter); }
};
