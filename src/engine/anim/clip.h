#pragma once
// An animation clip: keyframed curves on the local position, rotation (Euler degrees) and scale
// of objects named by their path under the animated object, with a length and a loop flag.
//
//   {"asset": "AnimationClip", "length": 1.0, "loop": true,
//    "curves": [{"path": "Arm", "property": "localRotation.z", "keys": [[0, -45], [0.5, 45], [1, -45]]}]}
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/object.h"

namespace engine {

class SceneObject;
class Transform;

enum class ClipProperty { Position, Rotation, Scale };

struct ClipCurve {
  std::string path;  // "" = the animated object itself
  ClipProperty property = ClipProperty::Position;
  int axis = 0;  // x, y, z
  AnimationCurve curve;
};

class AnimationClip {
 public:
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<ClipCurve> curves;

  // Clip time for `time` seconds of play: wrapped when looping, held at the end otherwise.
  float ClipTime(float time) const;
  static bool FromJson(const nlohmann::json& j, AnimationClip& out, std::string& error);
  nlohmann::json ToJson() const;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

// A clip tied to the objects of one animated tree. Channels a clip leaves alone keep the values
// the objects had when the binding was made.
class ClipBinding {
 public:
  ClipBinding() = default;
  ClipBinding(const AnimationClipPtr& clip, SceneObject& root);
  // Sets the animated transforms for `time` seconds of play.
  void Sample(float time) const;
  const AnimationClipPtr& clip() const { return clip_; }
  // Paths of the clip that name no object (reported once by whoever binds).
  const std::vector<std::string>& missing() const { return missing_; }

 private:
  struct Target {
    Ref<Transform> transform;
    glm::vec3 position, euler, scale;
    std::vector<const ClipCurve*> curves;
  };
  AnimationClipPtr clip_;
  std::vector<Target> targets_;
  std::vector<std::string> missing_;
};

}  // namespace engine
