/*
 * Owns the object trees of the loaded scenes and finds objects in them. Load only queues a
 * request; ProcessPendingLoad hands the queue to LoadNow, which for a Single load tears down the
 * loaded scenes, then fills a new one from its builder or the file loader and raises the event.
 * The persistent scene is held apart from the loaded list, so these loads leave it alone.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

Scene::~Scene() { DestroyAll(); }

SceneObject& Scene::CreateObject(std::string name) { return Adopt(std::make_unique<SceneObject>(std::move(name))); }

SceneObject& Scene::Adopt(std::unique_ptr<SceneObject> root) {
  SceneObject& r = *root;
  r.parent_ = nullptr;
  r.RefreshActiveInSubtree();
  roots_.push_back(std::move(root));
  r.transform_.MarkChanged();
  // Comes last, when the tree is already listed in roots_ with its active state refreshed, since
  // its components wake up now.
  r.AttachToScene(this);
  return r;
}

std::vector<SceneObject*> Scene::roots() const {
  std::vector<SceneObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

void Scene::DestroyAll() {
  // Newest first, so later objects (which may refer to earlier ones) go before them.
  while (!roots_.empty()) {
    SceneObject* last = roots_.back().get();
    const std::size_t before = roots_.size();
    SceneObject::DestroyNow(*last);
    if (roots_.size() == before) roots_.pop_back();  // already being destroyed elsewhere
  }
}

Scenes::Scenes() : persistent_(std::make_unique<Scene>("Persistent")) {
  // Gives active(), which reads the front of loaded_, a scene before the first load.
  loaded_.push_back(std::make_unique<Scene>("Untitled"));
}

Scenes::~Scenes() { UnloadAll(); }

void Scenes::UnloadAll() {
  while (!loaded_.empty()) {
    // Emptied before it is popped, so the scene is still in loaded_ while its objects are
    // destroyed.
    loaded_.back()->DestroyAll();
    loaded_.pop_back();
  }
  if (persistent_) persistent_->DestroyAll();
}

void Scenes::Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

void Scenes::Load(const std::string& name, LoadSceneMode mode) { pending_.push_back({name, mode}); }

bool Scenes::LoadNow(const std::string& name, LoadSceneMode mode) {
  auto it = builders_.find(name);
  // Checked before anything is unloaded, so with no builder and no file loader an unknown name
  // leaves the current scenes as they are.
  if (it == builders_.end() && !fileLoader_) {
    Log::Error("Scene '" + name + "' couldn't be loaded: it is not registered");
    return false;
  }
  if (mode == LoadSceneMode::Single) {
    while (!loaded_.empty()) {
      loaded_.back()->DestroyAll();
      loaded_.pop_back();
    }
  }
  auto scene = std::make_unique<Scene>(name);
  Scene& s = *scene;
  if (mode == LoadSceneMode::Single) {
    // The front is the active scene; an additive one goes to the back and leaves it unchanged.
    loaded_.insert(loaded_.begin(), std::move(scene));
  } else {
    loaded_.push_back(std::move(scene));
  }
  bool ok = true;
  if (it != builders_.end()) {
    it->second(s);
  } else {
    ok = fileLoader_(name, s);
    if (!ok) Log::Error("Scene '" + name + "' couldn't be loaded: no builder and no scene file of that name");
  }
  sceneLoaded_.Raise(s, mode);
  return ok;
}

void Scenes::ProcessPendingLoad() {
  // Takes the queue first, so a Load called by a builder or handler waits for the next call
  // instead of changing the vector being walked.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending) LoadNow(p.name, p.mode);
}

std::vector<Scene*> Scenes::loaded() const {
  std::vector<Scene*> out;
  for (const auto& s : loaded_) out.push_back(s.get());
  // Comes last, so a search that keeps its first match prefers objects of the ordinary scenes.
  out.push_back(persistent_.get());
  return out;
}

void Scenes::KeepAcrossSceneLoads(SceneObject& object) {
  if (object.parent()) {
    Log::Warning("Only root objects can be kept across scene loads ('" + object.name() + "')");
    return;
  }
  if (object.scene() == persistent_.get()) return;
  std::unique_ptr<SceneObject> self = object.DetachFromParent();
  if (!self) return;
  // Ownership moves through `self` into the persistent scene; the object itself is not rebuilt, so
  // pointers to it stay valid.
  persistent_->roots_.push_back(std::move(self));
  object.SetSceneRecursive(persistent_.get());
}

void Scenes::VisitObjects(const std::function<void(SceneObject&)>& visitor, bool includeInactive) {
  std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
    if (o.isBeingDestroyed()) return;
    // Returning here skips the whole subtree, not just this object.
    if (!includeInactive && !o.activeInHierarchy()) return;
    visitor(o);
    // The size is read again each round, so children the visitor appends are visited too.
    for (std::size_t i = 0; i < o.children().size(); ++i) walk(*o.children()[i]);
  };
  for (Scene* s : loaded()) {
    for (SceneObject* r : s->roots()) walk(*r);
  }
}

SceneObject* Scenes::Find(std::string_view name) {
  if (name.find('/') != std::string_view::npos) {
    // For "A/B/C", `first` is "A" and FindChild gets "B/C". Only the first active root of that
    // name is tried.
    const std::string_view first = name.substr(0, name.find('/'));
    SceneObject* root = nullptr;
    for (Scene* s : loaded()) {
      for (SceneObject* r : s->roots()) {
        if (!root && r->name() == first && r->activeInHierarchy()) root = r;
      }
    }
    if (!root) return nullptr;
    SceneObject* found = root->FindChild(name.substr(first.size() + 1));
    return found && found->activeInHierarchy() ? found : nullptr;
  }
  SceneObject* found = nullptr;
  VisitObjects([&](SceneObject& o) {
    // The walk can't be stopped early, so the check on `found` keeps the first match.
    if (!found && o.name() == name) found = &o;
  });
  return found;
}

SceneObject* Scenes::FindWithTag(std::string_view tag) {
  SceneObject* found = nullptr;
  VisitObjects([&](SceneObject& o) {
    if (!found && o.CompareTag(tag)) found = &o;
  });
  return found;
}

std::vector<SceneObject*> Scenes::FindObjectsWithTag(std::string_view tag) {
  std::vector<SceneObject*> out;
  VisitObjects([&](SceneObject& o) {
    if (o.CompareTag(tag)) out.push_back(&o);
  });
  return out;
}

}  // namespace engine
