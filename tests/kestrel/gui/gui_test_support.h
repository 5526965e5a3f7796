#pragma once
// A world for screen-framework tests: the content types registered, a manager in the scene with
// handlers built like scene content, and a panel class that records what it is told.
#include <string>
#include <vector>

#include "engine/anim/anim_assets.h"
#include "engine/content/content_types.h"
#include "engine/content/resources.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "kestrel/gui/gui_animation.h"
#include "kestrel/gui/gui_manager_base.h"
#include "kestrel/gui/gui_registry.h"
#include "support/temp_assets.h"
#include "support/test_world.h"

namespace gui_testing {

using namespace Kestrel::GUI;

// Every call a panel hears, in order.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class RecordingPanel : public GUIBase {
 public:
  static void Describe(engine::TypeBuilder& t) { GUIBase::Describe(t); }
  std::function<void(RecordingPanel&)> onShow;  // re-entrant calls from inside Show
  std::function<void(RecordingPanel&)> onHide;

  bool Show(const GUIParameter& parameter) override {
    Calls().push_back("Show(" + std::to_string(parameter.size()) + ") active=" +
                      (sceneObject().activeSelf() ? "1" : "0"));
    if (onShow) onShow(*this);
    return GUIBase::Show(parameter);
  }
  void Hide(const GUIParameter& parameter) override {
    Calls().push_back("Hide active=" + std::string(sceneObject().activeSelf() ? "1" : "0"));
    if (onHide) onHide(*this);
    GUIBase::Hide(parameter);
  }
  void OnBeginShowing() override { Calls().push_back("OnBeginShowing"); }
  void OnEndShowing() override { Calls().push_back("OnEndShowing"); }
  void OnBeginHidding() override { Calls().push_back("OnBeginHidding"); }
  void OnEndHidding() override { Calls().push_back("OnEndHidding"); }
};

class TestHandler : public GUIHandlerBase {
 public:
  static void Describe(engine::TypeBuilder& t) { GUIHandlerBase::Describe(t); }
};

// The game's manager class in small: the typed instance.
class TestGUIManager : public GUIManagerBase {
 public:
  static TestGUIManager* instance() { return InstanceAs<TestGUIManager>(); }
};

// A recording panel: a canvas with three top-level elements (one inactive) and a nested one.
inline const char* kRecordingPanel = R"({
  "name": "Recording",
  "components": [
    {"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasScaler"},
    {"type": "gui_testing::RecordingPanel"}
  ],
  "children": [
    {"name": "A", "transform": {"position": [10, 20, 0]},
     "components": [{"type": "RectTransform", "anchoredPosition": [10, 20], "sizeDelta": [100, 50]}],
     "children": [{"name": "Inner", "components": [{"type": "RectTransform"}]}]},
    {"name": "B", "components": [{"type": "RectTransform", "anchoredPosition": [-30, 5], "sizeDelta": [80, 80]}]},
    {"name": "NotUI"},
    {"name": "C", "active": false, "transform": {"scale": [2, 2, 2]},
     "components": [{"type": "RectTransform", "anchoredPosition": [0, -40]}]}
  ]
})";

class GuiWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::RegisterAnimTypes();
    engine::RegisterUiTypes();
    RegisterGUITypes();
    engine::TypeRegistry::Register<RecordingPanel>();
    engine::TypeRegistry::Register<TestHandler>();
    engine::TypeRegistry::Register<TestGUIManager>();
    Calls().clear();
    assets_.Write("Prefabs/GUI/Recording.json", kRecordingPanel);
    assets_.Write("Prefabs/GUI/NoCanvas.json", R"({"name": "NoCanvas", "components": [{"type": "gui_testing::RecordingPanel"}]})");
  }
  void TearDown() override {
    Calls().clear();
    TestWorld::TearDown();
  }

  // A manager with `count` handlers, each on its own scene object like scene content.
  TestGUIManager& MakeManager() {
    auto& o = engine::CreateObject("GUIManager");
    return o.AddComponent<TestGUIManager>();
  }
  TestHandler& MakeHandler(const std::string& templatePath = "Prefabs/GUI/Recording",
                           GUIAnimationType type = GUIAnimationType::None) {
    auto& o = engine::CreateObject("Handler" + std::to_string(handlers_++));
    auto& h = o.AddComponent<TestHandler>();
    if (!templatePath.empty()) h.guiTemplateObj = const_cast<engine::SceneObject*>(engine::Resources::LoadTemplate(templatePath));
    h.guiAnimType = type;
    return h;
  }
  static RecordingPanel* Panel(GUIHandlerBase& h) { return h.GetGUI<RecordingPanel>(); }
  // The canvas's top-level elements of the handler's panel, in child order.
  static std::vector<engine::Transform*> TopLevel(GUIHandlerBase& h) {
    std::vector<engine::Transform*> out;
    engine::Transform& c = h.guiCanvas->transform();
    for (int i = 0; i < c.childCount(); ++i) {
      if (c.GetChild(i)->sceneObject().GetComponent<engine::RectTransform>()) out.push_back(c.GetChild(i));
    }
    return out;
  }

  testing_support::TempAssets assets_;
  int handlers_ = 0;
};

}  // namespace gui_testing
