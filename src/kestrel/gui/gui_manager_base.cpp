/*
 * Finds a handler by its index and passes show, hide and state questions on to it. The calls by
 * index go through Handler, whose null result turns a show or hide into nothing and a question
 * into false. Describe binds the fields to their names for the type system.
 */
#include "kestrel/gui/gui_manager_base.h"

namespace Kestrel::GUI {

void GUIManagerBase::Describe(engine::TypeBuilder& t) {
  t.Field("guiCamera", &GUIManagerBase::guiCamera);
  t.Field("eventSystem", &GUIManagerBase::eventSystem);
  t.Field("listHandler", &GUIManagerBase::listHandler);
  t.Field("guiTemplatePath", &GUIManagerBase::guiTemplatePath);
  t.Field("sourcePath", &GUIManagerBase::sourcePath);
  t.Field("newGuiName", &GUIManagerBase::newGuiName);
  t.Field("destPath", &GUIManagerBase::destPath);
  t.Field("destName", &GUIManagerBase::destName);
}

GUIHandlerBase* GUIManagerBase::Handler(int index) const {
  // The sign is tested first, because -1 cast to size_t would become a huge number.
  if (index < 0 || static_cast<std::size_t>(index) >= listHandler.size()) return nullptr;
  return listHandler[static_cast<std::size_t>(index)].get();
}

void GUIManagerBase::ShowGUI(int index, const GUIParameter& parameter) {
  if (GUIHandlerBase* h = Handler(index)) h->Show(parameter);
}

void GUIManagerBase::HideGUI(int index, const GUIParameter& parameter) {
  if (GUIHandlerBase* h = Handler(index)) h->Hide(parameter);
}

bool GUIManagerBase::IsShowed(int index) const {
  GUIHandlerBase* h = Handler(index);
  return h && h->IsShowed();
}

bool GUIManagerBase::IsGUI(int index, const GUIBase* panel) const {
  GUIHandlerBase* h = Handler(index);
  return h && panel && panel->handler.get() == h;
}

}  // namespace Kestrel::GUI
