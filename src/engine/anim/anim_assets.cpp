/*
 * Loads clips, controllers and curves from JSON resources, keeps the parsed results by path, and
 * tells the content layer how to read, write and check them. A load looks in the cache, then
 * parses, and stores only a success. RegisterAnimTypes connects those loaders to AssetRefs, so a
 * component field can name a path or hold its data in place. The reverse lookup from asset to path
 * works through the same cache.
 */
#include "engine/anim/anim_assets.h"

#include <map>

#include "engine/anim/animator.h"
#include "engine/anim/easing.h"
#include "engine/anim/tween.h"
#include "engine/content/asset_check.h"
#include "engine/content/asset_refs.h"
#include "engine/content/content_types.h"
#include "engine/content/json_convert.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"

namespace engine {

using nlohmann::json;

namespace {

// The transparent comparator lets a string_view path be looked up without building a string.
struct AnimCache {
  std::map<std::string, AnimationClipPtr, std::less<>> clips;
  std::map<std::string, AnimatorControllerPtr, std::less<>> controllers;
  // Held by pointer because LoadCurve gives out raw addresses, which must stay put as the map
  // grows.
  std::map<std::string, std::unique_ptr<AnimationCurve>, std::less<>> curves;
};
AnimCache& Cache() {
  static AnimCache cache;
  return cache;
}
// Clips and controllers still held elsewhere survive this through their shared pointers, though
// CachedPath no longer finds them. Curves are owned here alone, so pointers from LoadCurve end
// with the clear.
void ClearAnimCache() {
  Cache().clips.clear();
  Cache().controllers.clear();
  Cache().curves.clear();
}
void EnsureClearer() {
  // The static initialiser makes the registration happen once, however many loads call this.
  static const bool registered = (Resources::AddCacheClearer(&Cache(), &ClearAnimCache), true);
  (void)registered;
}

// Gives faults one shape, file then position. For the file anims/walk, the error "/keys: bad"
// becomes "anims/walk.json: /keys: bad", and a plain "bad" becomes "anims/walk.json: /: bad".
std::string Where(const std::string& file, const std::string& error) {
  return file + ".json: " + (!error.empty() && error.front() == '/' ? error : "/: " + error);
}

// The controllers being loaded, so one that names itself through its clips cannot recurse.
template <class T, class Parse>
std::shared_ptr<const T> LoadCached(std::map<std::string, std::shared_ptr<const T>, std::less<>>& cache,
                                    std::string_view path, Parse parse) {
  EnsureClearer();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto data = Resources::LoadJson(path);
  if (!data) return nullptr;
  auto made = std::make_shared<T>();
  std::string error;
  // A failed parse is not cached, so the next request reads the file and logs the fault again.
  if (!parse(*data, *made, error)) {
    Log::Error(Where(std::string(path), error));
    return nullptr;
  }
  // An unnamed asset takes the last part of its path: "anims/walk" gives "walk". With no slash,
  // rfind returns npos, and adding one wraps to 0, which keeps the whole path.
  if (made->name.empty()) made->name = std::string(path.substr(path.rfind('/') + 1));
  cache.emplace(std::string(path), made);
  return made;
}

// Compares pointers, not contents, in a linear walk. An asset read in place was never cached and
// gives an empty path, even if it equals a cached one.
template <class Ptr>
std::string CachedPath(const std::map<std::string, Ptr, std::less<>>& cache, const Ptr& value) {
  for (const auto& [path, cached] : cache) {
    if (cached == value) return path;
  }
  return {};
}

}  // namespace

AnimationClipPtr AnimAssets::LoadClip(std::string_view resourcePath) {
  return LoadCached<AnimationClip>(Cache().clips, resourcePath, AnimationClip::FromJson);
}

AnimatorControllerPtr AnimAssets::LoadController(std::string_view resourcePath) {
  return LoadCached<AnimatorController>(Cache().controllers, resourcePath, AnimatorController::FromJson);
}

// Returns a pointer the cache owns; copy the curve to keep it beyond a cache clear.
const AnimationCurve* AnimAssets::LoadCurve(std::string_view resourcePath) {
  EnsureClearer();
  if (auto it = Cache().curves.find(resourcePath); it != Cache().curves.end()) return it->second.get();
  auto data = Resources::LoadJson(resourcePath);
  if (!data) return nullptr;
  auto curve = std::make_unique<AnimationCurve>();
  std::string error;
  if (!AnimationCurve::FromJson(*data, *curve, error)) {
    Log::Error(Where(std::string(resourcePath), error));
    return nullptr;
  }
  return Cache().curves.emplace(std::string(resourcePath), std::move(curve)).first->second.get();
}

// Built once and shared, so code that reads clip references elsewhere follows the same rules as
// the registered kind.
const AssetKind<AnimationClipPtr>& AnimAssets::ClipKind() {
  static const AssetKind<AnimationClipPtr> kind = [] {
    AssetKind<AnimationClipPtr> clip;
    clip.name = "clip";
    clip.load = [](std::string_view path, AnimationClipPtr& out) { return (out = LoadClip(path)) != nullptr; };
    clip.readInline = [](const json& j, AnimationClipPtr& out, std::string& error) {
      // Parses into a fresh clip and assigns it only on success, so a bad one leaves the field as
      // it was.
      auto made = std::make_shared<AnimationClip>();
      if (!AnimationClip::FromJson(j, *made, error)) return false;
      out = made;
      return true;
    };
    // The path is known only for clips that came through LoadClip; others are described by
    // writeInline.
    clip.pathOf = [](const AnimationClipPtr& c) { return CachedPath(Cache().clips, c); };
    clip.writeInline = [](const AnimationClipPtr& c) { return c->ToJson(); };
    return clip;
  }();
  return kind;
}

void RegisterAnimTypes() {
  RegisterContentTypes();
  TypeRegistry::Register<Animator>();
  TypeRegistry::Register<ClipPlayer>();

  AssetKind<AnimationCurve> curve;
  curve.name = "curve";
  curve.nullable = false;  // held by value: a curve field always has keys, written or loaded
  curve.load = [](std::string_view path, AnimationCurve& out) {
    const AnimationCurve* c = AnimAssets::LoadCurve(path);
    // Copies the curve out of the cache, so editing the field leaves the cached one alone and a
    // cache clear cannot invalidate it.
    if (c) out = *c;
    return c != nullptr;
  };
  curve.readInline = AnimationCurve::FromJson;
  curve.writeInline = [](const AnimationCurve& c) { return c.ToJson(); };
  AssetRefs::Register(std::move(curve));

  AssetRefs::Register(AnimAssets::ClipKind());

  AssetKind<AnimatorControllerPtr> controller;
  controller.name = "controller";
  controller.load = [](std::string_view path, AnimatorControllerPtr& out) {
    return (out = AnimAssets::LoadController(path)) != nullptr;
  };
  controller.readInline = [](const json& j, AnimatorControllerPtr& out, std::string& error) {
    auto made = std::make_shared<AnimatorController>();
    if (!AnimatorController::FromJson(j, *made, error)) return false;
    out = made;
    return true;
  };
  // Inline controllers are not written back.
  controller.pathOf = [](const AnimatorControllerPtr& c) { return CachedPath(Cache().controllers, c); };
  AssetRefs::Register(std::move(controller));

  std::vector<std::pair<std::string, std::int64_t>> eases;
  // Walks the enum by number, so the eases must stay contiguous from Linear to InOutBounce, and
  // EaseName must know each one between them.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e)
    eases.emplace_back(EaseName(static_cast<Ease>(e)), e);
  JsonConverters::RegisterEnum(typeid(Ease), eases);
  JsonConverters::RegisterEnum(typeid(LoopType), {{"Restart", 0}, {"Yoyo", 1}});

  // The three checks parse into a throwaway object with the same FromJson the loaders use, so what
  // the validator accepts is what loading can parse. They add at most one fault per file, the
  // error FromJson reports.
  AssetChecks::Register("AnimationClip", "",
                        [](const std::string& path, const json& data, std::vector<std::string>& faults) {
                          AnimationClip clip;
                          std::string error;
                          if (!AnimationClip::FromJson(data, clip, error))
                            faults.push_back(Where(path, error));
                        });
  AssetChecks::Register("AnimatorController", "",
                        [](const std::string& path, const json& data, std::vector<std::string>& faults) {
                          AnimatorController c;
                          std::string error;
                          if (!AnimatorController::FromJson(data, c, error))
                            faults.push_back(Where(path, error));
                        });
  AssetChecks::Register("AnimationCurve", "",
                        [](const std::string& path, const json& data, std::vector<std::string>& faults) {
                          AnimationCurve c;
                          std::string error;
                          if (!AnimationCurve::FromJson(data, c, error)) faults.push_back(Where(path, error));
                        });
}

}  // namespace engine
