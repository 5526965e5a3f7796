#pragma once
// The one scene-wide screen manager: an ordered list of handlers, shown, hidden and asked about
// by a small integer index (the game's GUIName). A bad index or an empty entry is ignored.
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "kestrel/gui/gui_handler_base.h"
#include "kestrel/gui/gui_parameter.h"
#include "kestrel/singleton_mono.h"

namespace Kestrel::GUI {

class GUIManagerBase : public Internal::SingletonMono<GUIManagerBase> {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Camera> guiCamera;      // not read by the framework
  engine::Ref<engine::Component> eventSystem;  // not read by the framework
  std::vector<engine::Ref<GUIHandlerBase>> listHandler;
  // Tooling settings, not read at run time.
  std::string guiTemplatePath;
  std::string sourcePath = "Scripts/GUI";
  std::string newGuiName;
  std::string destPath = "Scripts";
  std::string destName = "GUIName";

  void ShowGUI(int index, const GUIParameter& parameter = {});
  void HideGUI(int index, const GUIParameter& parameter = {});
  // True only once the show transition has finished.
  bool IsShowed(int index) const;
  // Whether the handler at `index` owns `panel`.
  bool IsGUI(int index, const GUIBase* panel) const;

  template <class T>
  T* GetGUI(int index) const {
    GUIHandlerBase* h = Handler(index);
    return h ? h->GetGUI<T>() : nullptr;
  }
  template <class T>
  T* GetHandler(int index) const {
    return dynamic_cast<T*>(Handler(index));
  }
  // The live handler at `index`, or null for a bad index or an empty entry.
  GUIHandlerBase* Handler(int index) const;

 protected:
  // For the game's manager class: the registered manager as a T, null when there is none (and
  // logged when it is of another class).
  template <class T>
  static T* InstanceAs() {
    GUIManagerBase* base = Internal::SingletonMono<GUIManagerBase>::instance();
    if (!base) return nullptr;
    T* typed = dynamic_cast<T*>(base);
    if (!typed) engine::Log::Error("GUIManager.instance: the registered manager is a " + base->type().name);
    return typed;
  }
};

}  // namespace Kestrel::GUI
