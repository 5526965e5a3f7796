#include "brim/core/helper/theater.h"

#include <exception>

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/core/world.h"
#include "engine/core/world_shift.h"

namespace Brim::Core::Helper {

engine::Ref<engine::SceneObject> Theater::theater;

engine::SceneObject& Theater::SetUpTheater() {
  if (engine::SceneObject* root = theater.get()) return *root;
  engine::StaticResets::Add(&theater, [] { theater.reset(); });
  engine::SceneObject& root = engine::CreateObject(kRootName);
  // What it holds is placed in the world by its own objects: a world shift moves them, not it.
  root.AddComponent<engine::WorldGroup>();
  if (pauseMaker_) {
    pauseMaker_(root);
  } else {
    engine::Log::Error("Theater: no pause component was handed in (Theater::UsePauseComponent)");
  }
  theater = &root;
  return root;
}

IPauseSwitch* Theater::pauseSwitch() {
  engine::SceneObject* root = theater.get();
  return root ? root->GetComponent<IPauseSwitch>() : nullptr;
}

engine::SceneObject& Theater::InstantiateUnderRoot(const std::string& path,
                                                   const std::string& missingMessage) {
  engine::SceneObject& root = SetUpTheater();
  const engine::SceneObject* prototype = path.empty() ? nullptr : engine::Resources::LoadTemplate(path);
  // An empty path counts as missing. The root already exists by now, so a failed load can leave it
  // behind empty.
  if (!prototype) throw ToolkitError(missingMessage);
  return engine::Instantiate(*prototype, &root);
}

engine::SceneObject& Theater::LoadSceneObject(const std::string& path) {
  return InstantiateUnderRoot(path, path + " Not found");
}

void Theater::AddToTheater(engine::SceneObject& go) { go.SetParent(&SetUpTheater()); }

void Theater::Pause(bool pausing) {
  if (IPauseSwitch* s = pauseSwitch()) s->SetPausing(pausing);
}

void Theater::ClearAll() {
  engine::SceneObject* root = theater.get();
  if (!root) return;
  try {
    engine::Destroy(root);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  // Also reached when Destroy throws a standard exception, so the next load builds a new root.
  theater.reset();
}

void Theater::ClearCache() {
  // Cached templates stay: handlers and factories hold references to them, and dropping them would
  // empty those references. What the theater loaded went with ClearAll.
  engine::Log::Info("clear cache");
}

}  // namespace Brim::Core::Helper
