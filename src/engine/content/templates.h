#pragma once
// Object templates and scene files: JSON object trees turned into detached scene objects (the
// way back is TemplateWriter).
//
//   {
//     "name": "Coin", "tag": "Untagged", "layer": 0, "active": true,
//     "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//     "components": [{"type": "CoinView", "body": "Body", "rotateSpeed": 3}],
//     "children": [{"name": "Body"}, {"template": "Prefabs/Game/Sparkle", "name": "Fx"}]
//   }
//
// A component entry names its type and sets fields by name ("enabled" switches it off). A child
// may be a copy of another template ("template"), with name, tag, layer, active, transform and
// extra components on top, and "overrides" of its components' fields:
// [{"object": "Head", "component": "Hammer13001", "delayTime": 2.5}] ("object" from the copy). References to objects of the same file are paths of names: from the
// file's root ("Body/Hat", "" is the root itself), from the holding object ("./Hat", "../Body"),
// or from the file's top-level objects ("/Stage/PlayerView"). {"object": path, "component": "Type"}
// picks one component; {"template": "Prefabs/..."} references another template's prototype.
//
// Faults are collected, never thrown: each says the file and the JSON path, e.g.
// "Prefabs/X.json: /children/2/components/0/speed: expected a number". A file with any fault is
// rejected whole.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

class TemplateLoader {
 public:
  // One object tree (a template). `file` names the file in messages ("Prefabs/X.json").
  static std::unique_ptr<SceneObject> Build(const nlohmann::json& json, const std::string& file,
                                            std::vector<std::string>& errors);
  // The top-level objects of a scene file: {"objects": [tree, ...]}.
  static std::vector<std::unique_ptr<SceneObject>> BuildScene(const nlohmann::json& json,
                                                              const std::string& file,
                                                              std::vector<std::string>& errors);

  // Layer names in content ("UI") are resolved through this, when set (the renderer owns names).
  static void SetLayerResolver(std::function<int(std::string_view)> resolver);
};

// The resource path of a cached template's prototype, or empty.
std::string TemplatePathOf(const SceneObject& prototype);

// Loads "Scenes/<name>.json" into `scene`; false (with errors logged) when missing or bad.
bool LoadSceneFile(const std::string& name, Scene& scene);
// Makes scene names without a registered builder load from their scene file.
void InstallSceneFiles(Scenes& scenes);

}  // namespace engine
