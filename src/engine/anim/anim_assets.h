#pragma once
// Animation content by resource path (cached like every other asset) and the registration of
// this layer's component types and value converters.
#include <string_view>

#include "engine/anim/clip.h"
#include "engine/anim/controller.h"
#include "engine/anim/curve.h"
#include "engine/content/asset_refs.h"

namespace engine {

class AnimAssets {
 public:
  // Null (with the fault logged, naming the file) when missing or bad.
  static AnimationClipPtr LoadClip(std::string_view resourcePath);
  static AnimatorControllerPtr LoadController(std::string_view resourcePath);
  static const AnimationCurve* LoadCurve(std::string_view resourcePath);
  // How a reference to a clip is read (a path, a clip in place, or null); fields of clips use it.
  static const AssetKind<AnimationClipPtr>& ClipKind();
};

// Animator, ClipPlayer; converters for AnimationCurve, clips, controllers, Ease and LoopType; the
// validator's checks of clips, controllers and curves. Calls RegisterContentTypes() too.
void RegisterAnimTypes();

}  // namespace engine
