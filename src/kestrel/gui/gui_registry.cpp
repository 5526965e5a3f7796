/*
 * Makes the screen framework known to the content layer. RegisterGUITypes registers the component
 * types, then the names and numbers of the enumerations, and last a check for templates. That
 * check, CheckPanelCurves, builds a template into an object tree and searches it for repeating
 * animations whose curve takes no time.
 */
#include "kestrel/gui/gui_registry.h"

#include "engine/content/asset_check.h"
#include "engine/content/json_convert.h"
#include "engine/content/templates.h"
#include "kestrel/gui/clone_script.h"
#include "kestrel/gui/gui_animation.h"
#include "kestrel/gui/gui_base.h"
#include "kestrel/gui/gui_handler_base.h"
#include "kestrel/gui/gui_manager_base.h"

namespace Kestrel::GUI {

namespace {

// A looping element animation on a curve of no length would spin without end: flag it.
void CheckPanelCurves(const std::string& path, const nlohmann::json& data, std::vector<std::string>& faults) {
  // The list may already hold faults from earlier checks, so a failed build is recognised by the
  // list growing, not by it being non-empty.
  const std::size_t before = faults.size();
  auto tree = engine::TemplateLoader::Build(data, path + ".json", faults);
  // Whatever Build has reported is enough; a template with such faults is not searched further.
  if (!tree || faults.size() != before) return;
  tree->Visit([&](engine::SceneObject& o) {
    for (GUIAnimation* anim : o.GetComponents<GUIAnimation>()) {
      // Once is left out because a single pass over a curve of no length still comes to an end.
      const bool repeats = anim->playType == GUIAnimPlayType::Loop || anim->playType == GUIAnimPlayType::Several;
      // Two keys that both lie at 0.5 give a length of 2 and a duration of 0, which is flagged. A
      // curve with fewer than two keys is not reported here.
      if (repeats && anim->animCurve.length() >= 2 && anim->animCurve.endTime() - anim->animCurve.startTime() <= 0)
        faults.push_back(path + ".json: object '" + o.name() + "': GUIAnimation repeats a curve of zero length");
    }
  });
}

}  // namespace

void RegisterGUITypes() {
  engine::TypeRegistry::Register<GUIManagerBase>();
  engine::TypeRegistry::Register<GUIHandlerBase>();
  engine::TypeRegistry::Register<GUIBase>();
  engine::TypeRegistry::Register<GUIAnimation>();
  engine::TypeRegistry::Register<CloneScript>();

  // The numbers in these tables must equal those of the enumerations in gui_types.h. The compiler
  // does not compare them, so a new enumerator has to be added in both places.
  engine::JsonConverters::RegisterEnum(typeid(GUIStatus), {{"Invalid", 0},
                                                           {"Ready", 1},
                                                           {"Showing", 2},
                                                           {"Showed", 3},
                                                           {"Hiding", 4},
                                                           {"Hidden", 5}});
  engine::JsonConverters::RegisterEnum(typeid(GUIHideAction), {{"Disable", 0}, {"Destroy", 1}});
  engine::JsonConverters::RegisterEnum(typeid(GUIAnimationType), {{"None", 0}, {"AnimationClip", 1}, {"Scripting", 2}});
  engine::JsonConverters::RegisterEnum(typeid(GUIAnimShowHide), {{"Direct", 0},
                                                                 {"MoveHorizontal", 1},
                                                                 {"MoveVertical", 2},
                                                                 {"RotateX", 3},
                                                                 {"RotateY", 4},
                                                                 {"RotateZ", 5},
                                                                 {"Zoom", 6}});
  // Each table belongs to one C++ type, so equal names may carry different numbers: RotateX is 5
  // here but 3 for GUIAnimShowHide, and Zoom is 8 here but 6 there. Entries cannot be copied from
  // one table to the other.
  engine::JsonConverters::RegisterEnum(typeid(GUIAnimType), {{"None", 0},
                                                             {"MoveHorizontal", 1},
                                                             {"MoveVertical", 2},
                                                             {"MoveToWorldPos", 3},
                                                             {"MoveToLocalPos", 4},
                                                             {"RotateX", 5},
                                                             {"RotateY", 6},
                                                             {"RotateZ", 7},
                                                             {"Zoom", 8},
                                                             {"Blink", 9},
                                                             {"Gradient", 10},
                                                             {"ScrollInt", 11},
                                                             {"ScrollFloat", 12}});
  engine::JsonConverters::RegisterEnum(typeid(GUIAnimPlayType), {{"Once", 0}, {"Several", 1}, {"Loop", 2}});

  // Templates are checked as the content layer does, plus the element animations on them.
  engine::AssetChecks::Register("Template", "Prefabs", CheckPanelCurves);
}

}  // namespace Kestrel::GUI
