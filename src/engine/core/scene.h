#pragma once
// Scenes by name, the scene-loaded notification, and objects that survive scene loads.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene_object.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // A new root object, awake at once.
  SceneObject& CreateObject(std::string name);
  // Takes a detached tree as a root; its components wake up now.
  SceneObject& Adopt(std::unique_ptr<SceneObject> root);
  std::vector<SceneObject*> roots() const;
  std::size_t rootCount() const { return roots_.size(); }
  // Destroys every root now.
  void DestroyAll();

 private:
  friend class SceneObject;
  friend class Scenes;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

class Scenes {
 public:
  using Builder = std::function<void(Scene&)>;
  // Builds a scene from a file when no builder is registered under the name; false when unknown.
  using FileLoader = std::function<bool(const std::string& name, Scene& scene)>;

  Scenes();
  ~Scenes();

  void Register(const std::string& name, Builder builder);
  void SetFileLoader(FileLoader loader) { fileLoader_ = std::move(loader); }
  bool IsRegistered(const std::string& name) const { return builders_.count(name) > 0; }

  // Loads at the end of the current frame (what the game calls).
  void Load(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads now; false (and an error logged) for an unknown scene.
  bool LoadNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

  Scene& active() { return *loaded_.front(); }
  // Objects marked to survive scene loads live here.
  Scene& persistent() { return *persistent_; }
  std::vector<Scene*> loaded() const;
  Event<Scene&, LoadSceneMode>& sceneLoaded() { return sceneLoaded_; }
  void KeepAcrossSceneLoads(SceneObject& object);

  // Every live object of every loaded scene (the persistent one included), parents first.
  void VisitObjects(const std::function<void(SceneObject&)>& visitor, bool includeInactive = false);
  SceneObject* Find(std::string_view name);  // active objects only; a '/' path from a root also works
  SceneObject* FindWithTag(std::string_view tag);
  std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag);
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    VisitObjects(
        [&](SceneObject& o) {
          if (found) return;
          for (const auto& c : o.components()) {
            if (auto* t = dynamic_cast<T*>(c.get()); t) {
              found = t;
              return;
            }
          }
        },
        includeInactive);
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    VisitObjects(
        [&](SceneObject& o) {
          for (const auto& c : o.components()) {
            if (auto* t = dynamic_cast<T*>(c.get()); t) out.push_back(t);
          }
        },
        includeInactive);
    return out;
  }

  // --- engine internals ---
  void ProcessPendingLoad();
  void UnloadAll();

 private:
  std::map<std::string, Builder> builders_;
  FileLoader fileLoader_;
  std::vector<std::unique_ptr<Scene>> loaded_;
  std::unique_ptr<Scene> persistent_;
  Event<Scene&, LoadSceneMode> sceneLoaded_;
  struct Pending {
    std::string name;
    LoadSceneMode mode;
  };
  std::vector<Pending> pending_;
};

}  // namespace engine
