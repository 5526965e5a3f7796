/*
 * Builds detached object trees from JSON in two passes, and keeps finished templates as prototypes
 * to be cloned. The first pass creates objects and components and sets plain fields, queueing
 * references; the second resolves the queue once the targets exist. LoadTemplate wraps this with a
 * cache, and building can call back into it for nested templates, so the sets of failed and
 * loading paths guard the recursion. Faults gather in the caller's list, and one fault is enough
 * to discard the whole result.
 */
#include "engine/content/templates.h"

#include <cstdlib>
#include <map>
#include <set>

#include "engine/content/content_types.h"
#include "engine/content/data_type.h"
#include "engine/content/json_convert.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/math/euler.h"

namespace engine {

using nlohmann::json;

namespace {

// Empty until SetLayerResolver is called; until then a layer given by name is reported as unknown.
std::function<int(std::string_view)>& LayerResolver() {
  static std::function<int(std::string_view)> resolver;
  return resolver;
}

std::string JsonTypeName(const json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "true/false";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "a text";
  if (j.is_array()) return "an array";
  return "an object";
}

// A reference field waiting for the second pass. The JSON value is copied, so the entry doesn't
// depend on the parsed document, and `self` is kept because relative paths start from the object
// that holds the component.
struct PendingRef {
  Ref<Component> component;
  const FieldInfo* field;
  json value;
  std::string path;
  SceneObject* self;
};

// Serves one file. Call BuildObject for the file's trees first, then ResolveRefs once with their
// roots. Most faults are noted and building goes on, so one run can report several; the error list
// belongs to the caller and must outlive the builder.
class Builder {
 public:
  Builder(std::string file, std::vector<std::string>& errors) : file_(std::move(file)), errors_(errors) {}

  void Error(const std::string& path, const std::string& message) {
    // A converter may name a place inside the value: "/3: expected a number".
    if (!message.empty() && message.front() == '/') {
      const auto colon = message.find(": ");
      if (colon != std::string::npos) {
        // With path "/components/0/points" and message "/3: expected a number", the text reads
        // "/components/0/points/3: expected a number" after the file name.
        errors_.push_back(file_ + ": " + path + message.substr(0, colon) + message.substr(colon));
        return;
      }
    }
    errors_.push_back(file_ + ": " + (path.empty() ? "/" : path) + ": " + message);
  }

  // Returns null when the value is not an object or its template can't be loaded. Other faults
  // still return an object, so the caller must compare error counts and not rely on the pointer
  // alone.
  std::unique_ptr<SceneObject> BuildObject(const json& j, const std::string& path) {
    if (!j.is_object()) {
      Error(path, "expected an object, found " + JsonTypeName(j));
      return nullptr;
    }
    std::unique_ptr<SceneObject> object;
    if (auto t = j.find("template"); t != j.end()) {
      if (!t->is_string()) {
        Error(path + "/template", "expected a resource path");
        return nullptr;
      }
      // This may build another file first, with a builder of its own, so that template's
      // references are already resolved when it is copied here.
      const SceneObject* proto = Resources::LoadTemplate(t->get<std::string>());
      if (!proto) {
        Error(path + "/template", "template '" + t->get<std::string>() + "' couldn't be loaded");
        return nullptr;
      }
      // The keys below change a clone; the cached prototype stays as it was for later copies.
      object = proto->Clone();
    } else {
      object = std::make_unique<SceneObject>("SceneObject");
    }
    SceneObject& o = *object;
    // nlohmann::json iterates object keys in sorted order, not in file order. "children" and
    // "components" therefore come before "overrides", so an override can also reach a child or
    // component added on top of the copy.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const json& v = it.value();
      const std::string at = path + "/" + key;
      // "template" was handled above, since the object had to exist first; "asset" is accepted and
      // has no effect here.
      if (key == "template" || key == "asset") {
        continue;
      } else if (key == "name") {
        if (v.is_string())
          o.SetName(v.get<std::string>());
        else
          Error(at, "expected a text");
      } else if (key == "tag") {
        if (v.is_string())
          o.SetTag(v.get<std::string>());
        else
          Error(at, "expected a text");
      } else if (key == "layer") {
        ReadLayer(o, v, at);
      } else if (key == "active") {
        if (v.is_boolean())
          o.SetActive(v.get<bool>());
        else
          Error(at, "expected true or false");
      } else if (key == "transform") {
        ReadTransform(o, v, at);
      } else if (key == "components") {
        if (!v.is_array()) {
          Error(at, "expected an array");
          continue;
        }
        for (std::size_t i = 0; i < v.size(); ++i) BuildComponent(o, v[i], at + "/" + std::to_string(i));
      } else if (key == "overrides") {
        ReadOverrides(o, v, at, j.contains("template"));
      } else if (key == "children") {
        if (!v.is_array()) {
          Error(at, "expected an array");
          continue;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
          auto child = BuildObject(v[i], at + "/" + std::to_string(i));
          // A null child has already reported its fault, so skipping it loses no message.
          if (child) o.AdoptChild(std::move(child), false);
        }
      } else {
        Error(at, "unknown key '" + key + "'");
      }
    }
    return object;
  }

  // Runs after the trees are complete, so a reference may point forwards, to a later sibling, or
  // to another top-level object. `tops` are the roots that paths beginning with "/" search.
  void ResolveRefs(const std::vector<SceneObject*>& tops) {
    for (auto& p : refs_) {
      Component* c = p.component.get();
      if (!c) continue;
      void* field = p.field->address(*c);
      if (p.field->isRefList) {
        if (!p.value.is_array()) {
          Error(p.path, "expected an array of references");
          continue;
        }
        for (std::size_t i = 0; i < p.value.size(); ++i) {
          Object* target = nullptr;
          // The position in the JSON array is passed on as the list slot, so targets keep the
          // file's order. A null entry resolves to a null target and still takes its slot.
          if (ResolveOne(p.value[i], *p.field, *p.self, tops, p.path + "/" + std::to_string(i), target))
            p.field->setRef(field, i, target);
        }
      } else {
        Object* target = nullptr;
        if (ResolveOne(p.value, *p.field, *p.self, tops, p.path, target)) p.field->setRef(field, 0, target);
      }
    }
    // Emptied so that a second call would not set the same fields again.
    refs_.clear();
  }

 private:
  void ReadLayer(SceneObject& o, const json& v, const std::string& at) {
    // Whole numbers only: 5 is taken, while 5.0 is a floating-point value in JSON and ends in the
    // error below, as does 32.
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() < 32) {
      o.SetLayer(static_cast<int>(v.get<std::int64_t>()));
    } else if (v.is_string()) {
      // A negative answer from the resolver means the name is unknown.
      const int layer = LayerResolver() ? LayerResolver()(v.get<std::string>()) : -1;
      if (layer < 0) {
        Error(at, "unknown layer '" + v.get<std::string>() + "'");
      } else {
        o.SetLayer(layer);
      }
    } else {
      Error(at, "expected a layer number 0..31 or a layer name");
    }
  }

  // Changes just the parts that are given, so a copy with only "position" keeps the rotation and
  // scale of its template.
  void ReadTransform(SceneObject& o, const json& v, const std::string& at) {
    if (!v.is_object()) {
      Error(at, "expected an object");
      return;
    }
    Transform& t = o.transform();
    for (auto it = v.begin(); it != v.end(); ++it) {
      glm::vec3 value(0.0f);
      std::string error;
      const std::string here = at + "/" + it.key();
      // Checked before the value is read, so a misspelt key is reported as unknown and not as a
      // bad vector.
      if (it.key() != "position" && it.key() != "rotation" && it.key() != "scale") {
        Error(here, "unknown key '" + it.key() + "'");
        continue;
      }
      if (!json_value::ReadVec3(it.value(), value, error)) {
        Error(here, error);
        continue;
      }
      if (it.key() == "position") t.SetLocalPosition(value);
      if (it.key() == "rotation") t.SetLocalRotation(EulerDegrees(value));
      if (it.key() == "scale") t.SetLocalScale(value);
    }
  }

  // Field values for components a copied template already has:
  // [{"object": "Head", "component": "Hammer13001", "speed": 2}] ("object" from the copy's root).
  void ReadOverrides(SceneObject& copy, const json& v, const std::string& at, bool isCopy) {
    // Each entry finds an object in the copy, then a component on it, then sets the remaining keys
    // as fields. A faulty entry is skipped and the following ones are still checked.
    if (!isCopy) {
      Error(at, "only a copy of a template has components to override");
      return;
    }
    if (!v.is_array()) {
      Error(at, "expected an array");
      return;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
      const json& e = v[i];
      const std::string here = at + "/" + std::to_string(i);
      if (!e.is_object()) {
        Error(here, "expected an object");
        continue;
      }
      auto comp = e.find("component");
      if (comp == e.end() || !comp->is_string()) {
        Error(here + "/component", "expected the type name of a component");
        continue;
      }
      std::string objectPath;
      if (auto obj = e.find("object"); obj != e.end()) {
        if (!obj->is_string()) {
          Error(here + "/object", "expected a path");
          continue;
        }
        objectPath = obj->get<std::string>();
      }
      // Without "object" the path is empty, which stands for the copy's root.
      SceneObject* target = copy.FindChild(objectPath);
      if (!target) {
        Error(here + "/object", "the copy has no object '" + objectPath + "'");
        continue;
      }
      const std::string typeName = comp->get<std::string>();
      const TypeInfo* wanted = TypeRegistry::Find(typeName);
      Component* c = nullptr;
      for (const auto& candidate : target->components()) {
        // Registered types are compared by the address of their TypeInfo; the name is the fallback
        // for a type the registry doesn't find. If the object has two components of the type, the
        // first gets the override.
        if (wanted ? &candidate->type() == wanted : candidate->type().name == typeName) {
          c = candidate.get();
          break;
        }
      }
      if (!c) {
        Error(here + "/component", "object '" + target->name() + "' has no component '" + typeName + "'");
        continue;
      }
      for (auto it = e.begin(); it != e.end(); ++it) {
        if (it.key() == "object" || it.key() == "component") continue;
        const std::string fieldAt = here + "/" + it.key();
        if (it.key() == "enabled") {
          if (it->is_boolean())
            c->SetEnabled(it->get<bool>());
          else
            Error(fieldAt, "expected true or false");
          continue;
        }
        const FieldInfo* f = c->type().FindField(it.key());
        if (!f) {
          Error(fieldAt, "unknown field '" + it.key() + "' of " + c->type().name);
          continue;
        }
        // The target is passed as the holder, so "./Hat" starts at the overridden object. A plain
        // "Body" starts at the root of the whole file, because the copy has joined the outer tree
        // by the time references are resolved.
        ReadField(*c, *f, it.value(), fieldAt, *target);
      }
    }
  }

  // The component is added to the object before its fields are read, since the fields are written
  // straight into it. A bad field is reported and the rest are still read.
  void BuildComponent(SceneObject& o, const json& j, const std::string& path) {
    if (!j.is_object()) {
      Error(path, "expected an object");
      return;
    }
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) {
      Error(path + "/type", "a component needs its type name");
      return;
    }
    const std::string typeName = typeIt->get<std::string>();
    const TypeInfo* info = TypeRegistry::Find(typeName);
    if (!info) {
      Error(path + "/type", "unknown component type '" + typeName + "'");
      return;
    }
    // A type can be registered without a create function; it can be looked up but not named in a
    // file.
    if (!info->create) {
      Error(path + "/type", "component type '" + typeName + "' cannot be created");
      return;
    }
    Component& c = o.AddComponent(info->create(), *info);
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const std::string at = path + "/" + key;
      if (key == "type") continue;
      if (key == "enabled") {
        if (it->is_boolean())
          c.SetEnabled(it->get<bool>());
        else
          Error(at, "expected true or false");
        continue;
      }
      const FieldInfo* f = info->FindField(key);
      if (!f) {
        Error(at, "unknown field '" + key + "' of " + typeName);
        continue;
      }
      ReadField(c, *f, it.value(), at, o);
    }
  }

  // A field waits only if it can hold a reference and its type has no converter. A reference type
  // with a converter is read at once, since its value doesn't depend on the tree being built.
  void ReadField(Component& c, const FieldInfo& f, const json& v, const std::string& at, SceneObject& self) {
    // References to objects of the file wait until the whole tree exists.
    if (f.setRef && !JsonConverters::Find(f.type)) {
      // The address of the FieldInfo is stored, so type descriptions must stay in place until
      // ResolveRefs has run.
      refs_.push_back({Ref<Component>(&c), &f, v, at, &self});
      return;
    }
    std::string error;
    if (!ReadFieldValue(f, v, f.address(c), error)) Error(at, error);
  }

  // Gives the file's root only once children have been adopted; during the first pass a subtree
  // still ends at its own top.
  static SceneObject* RootOf(SceneObject& o) {
    SceneObject* r = &o;
    while (r->parent()) r = r->parent();
    return r;
  }

  // The start of the path decides where the search begins. For "/Stage/PlayerView", `first` is
  // "Stage" and "PlayerView" is looked up below that root; "/Stage" alone gives the root itself.
  // If two roots share a name, the earlier one is used. A path with no such prefix stays within
  // the holder's own tree, so reaching another top-level object needs the leading slash.
  SceneObject* FindPath(const std::string& p, SceneObject& self, const std::vector<SceneObject*>& tops) {
    if (p == "." || p == ".." || p.rfind("./", 0) == 0 || p.rfind("../", 0) == 0) return self.FindChild(p);
    if (!p.empty() && p.front() == '/') {
      const std::string rest = p.substr(1);
      const auto slash = rest.find('/');
      const std::string first = rest.substr(0, slash);
      for (SceneObject* top : tops) {
        if (top->name() == first)
          return slash == std::string::npos ? top : top->FindChild(rest.substr(slash + 1));
      }
      return nullptr;
    }
    return RootOf(self)->FindChild(p);
  }

  // Chooses what the field will point to on an object already found. With a component name, the
  // first component of that type must fit or the reference fails. Without one, the object itself
  // is tried, then its transform, then its components in order, so a field that accepts several of
  // these gets the earliest.
  bool PickTarget(SceneObject& o, const FieldInfo& f, const std::string& componentName, const std::string& at,
                  Object*& out) {
    if (!componentName.empty()) {
      const TypeInfo* wanted = TypeRegistry::Find(componentName);
      for (const auto& c : o.components()) {
        if (wanted ? &c->type() == wanted : c->type().name == componentName) {
          if (!f.acceptsTarget(c.get())) {
            Error(at, "component '" + componentName + "' does not fit this field");
            return false;
          }
          out = c.get();
          return true;
        }
      }
      Error(at, "object '" + o.name() + "' has no component '" + componentName + "'");
      return false;
    }
    if (f.acceptsTarget(&o)) {
      out = &o;
      return true;
    }
    if (f.acceptsTarget(&o.transform())) {
      out = &o.transform();
      return true;
    }
    for (const auto& c : o.components()) {
      if (f.acceptsTarget(c.get())) {
        out = c.get();
        return true;
      }
    }
    Error(at, "object '" + o.name() + "' has no component that fits this field");
    return false;
  }

  // True means `out` is ready to be stored, and a JSON null counts as success with a null target.
  // False means an error was recorded and the field is left alone.
  bool ResolveOne(const json& v, const FieldInfo& f, SceneObject& self, const std::vector<SceneObject*>& tops,
                  const std::string& at, Object*& out) {
    out = nullptr;
    if (v.is_null()) return true;
    std::string objectPath;
    std::string component;
    SceneObject* target = nullptr;
    if (v.is_string()) {
      objectPath = v.get<std::string>();
    } else if (v.is_object()) {
      // Keys and value types are checked up front, so the string reads further down can't throw on
      // a wrong type.
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() != "object" && it.key() != "component" && it.key() != "template") {
          Error(at + "/" + it.key(), "unknown key '" + it.key() + "'");
          return false;
        }
        if (!it->is_string()) {
          Error(at + "/" + it.key(), "expected a text");
          return false;
        }
      }
      if (auto c = v.find("component"); c != v.end()) component = c->get<std::string>();
      if (auto t = v.find("template"); t != v.end()) {
        const SceneObject* proto = Resources::LoadTemplate(t->get<std::string>());
        if (!proto) {
          Error(at + "/template", "template '" + t->get<std::string>() + "' couldn't be loaded");
          return false;
        }
        // The reference points at the shared prototype, not at a copy, and the cast is there
        // because fields take a non-const Object. A change made through it would show up in later
        // clones.
        target = const_cast<SceneObject*>(proto);
        if (auto o = v.find("object"); o != v.end()) {
          target = target->FindChild(o->get<std::string>());
          if (!target) {
            Error(at + "/object", "template '" + t->get<std::string>() + "' has no object '" +
                                      v["object"].get<std::string>() + "'");
            return false;
          }
        }
        return PickTarget(*target, f, component, at, out);
      }
      if (auto o = v.find("object"); o != v.end()) objectPath = o->get<std::string>();
    } else {
      Error(at, "expected a path to an object, a reference object or null");
      return false;
    }
    // An object with just "component" leaves the path empty, which searches the root of the
    // holder's tree.
    target = FindPath(objectPath, self, tops);
    if (!target) {
      Error(at, "no object at '" + objectPath + "'");
      return false;
    }
    return PickTarget(*target, f, component, at, out);
  }

  std::string file_;
  std::vector<std::string>& errors_;
  std::vector<PendingRef> refs_;
};

// --- the template cache ---

struct TemplateCache {
  // Owns the prototypes. The pointers LoadTemplate hands out stay valid until the entry is
  // forgotten or the cache is cleared.
  std::map<std::string, std::unique_ptr<SceneObject>, std::less<>> prototypes;
  // Paths that failed to load. They are not read again until forgotten or cleared, so repeated
  // requests log one short line instead of the full list of faults.
  std::set<std::string, std::less<>> failed;
  // Paths being built at this moment. If A copies B and B copies A, the second request for A finds
  // it here and returns null, so B fails, then A, instead of recursing without end.
  std::set<std::string, std::less<>> loading;
};
TemplateCache& Cache() {
  static TemplateCache cache;
  return cache;
}
// `loading` is left alone: its entries belong to LoadTemplate calls still running, which erase
// them themselves.
void ClearTemplates() {
  auto& c = Cache();
  // Moved out first: a prototype's destruction must not find a half-cleared map.
  auto prototypes = std::move(c.prototypes);
  c.prototypes.clear();
  c.failed.clear();
  prototypes.clear();
}

}  // namespace

namespace {
// Numbers, texts, vectors, materials and meshes read everywhere, whoever forgot to register them.
void EnsureContentTypes() {
  // The call sits in the initialiser of a static, so registration happens once, on the first
  // build.
  static const bool registered = (RegisterContentTypes(), true);
  (void)registered;
}
}  // namespace

std::unique_ptr<SceneObject> TemplateLoader::Build(const json& j, const std::string& file,
                                                   std::vector<std::string>& errors) {
  EnsureContentTypes();
  // The caller's list may already hold messages, so success is judged by growth from this count
  // and not by the list being empty.
  const std::size_t before = errors.size();
  Builder b(file, errors);
  auto root = b.BuildObject(j, "");
  if (root) b.ResolveRefs({root.get()});
  if (errors.size() != before) return nullptr;
  return root;
}

// One builder serves the whole scene, so references can cross between top-level objects. An empty
// result can mean a fault or a scene with no objects; the error list tells them apart.
std::vector<std::unique_ptr<SceneObject>> TemplateLoader::BuildScene(const json& j, const std::string& file,
                                                                     std::vector<std::string>& errors) {
  EnsureContentTypes();
  std::vector<std::unique_ptr<SceneObject>> out;
  const std::size_t before = errors.size();
  Builder b(file, errors);
  if (!j.is_object()) {
    b.Error("", "a scene file is an object with \"objects\"");
    return out;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "objects" && it.key() != "name" && it.key() != "asset")
      b.Error("/" + it.key(), "unknown key '" + it.key() + "'");
  }
  auto objects = j.find("objects");
  if (objects == j.end() || !objects->is_array()) {
    b.Error("/objects", "expected an array of objects");
    return out;
  }
  for (std::size_t i = 0; i < objects->size(); ++i) {
    // The path uses the index in the file, so messages stay right even after an earlier object was
    // dropped.
    auto o = b.BuildObject((*objects)[i], "/objects/" + std::to_string(i));
    if (o) out.push_back(std::move(o));
  }
  // Collected after `out` is complete and before references are resolved; paths starting with "/"
  // search this list in file order.
  std::vector<SceneObject*> tops;
  for (auto& o : out) tops.push_back(o.get());
  b.ResolveRefs(tops);
  if (errors.size() != before) out.clear();
  return out;
}

void TemplateLoader::SetLayerResolver(std::function<int(std::string_view)> resolver) {
  LayerResolver() = std::move(resolver);
}

// Compares addresses, so just the root of a cached prototype matches. A clone of it, or an object
// inside it, gives an empty string.
std::string TemplatePathOf(const SceneObject& prototype) {
  for (const auto& [path, proto] : Cache().prototypes) {
    if (proto.get() == &prototype) return path;
  }
  return {};
}

// Also clears a remembered failure, so the path is tried again. Prototypes that copied this one
// keep their copies, since those are separate objects.
void Resources::ForgetTemplate(std::string_view resourcePath) {
  auto& cache = Cache();
  if (auto it = cache.failed.find(resourcePath); it != cache.failed.end()) cache.failed.erase(it);
  auto it = cache.prototypes.find(resourcePath);
  if (it == cache.prototypes.end()) return;
  // Out of the map first: the prototype's destruction must not find itself still listed.
  std::unique_ptr<SceneObject> gone = std::move(it->second);
  cache.prototypes.erase(it);
}

const SceneObject* Resources::LoadTemplate(std::string_view resourcePath) {
  // Registered on first use, so ClearCache reaches this cache without resources.cpp knowing about
  // it.
  static const bool registered = (AddCacheClearer(&Cache(), &ClearTemplates), true);
  (void)registered;
  auto& cache = Cache();
  // Finished templates are checked first, then failures, then builds in progress. The last two
  // both return null but log different reasons.
  if (auto it = cache.prototypes.find(resourcePath); it != cache.prototypes.end()) return it->second.get();
  const std::string path(resourcePath);
  if (cache.failed.count(path)) {
    Log::Error("Template '" + path + "' couldn't be loaded (see the earlier errors)");
    return nullptr;
  }
  if (cache.loading.count(path)) {
    Log::Error("Template '" + path + "' contains itself");
    return nullptr;
  }
  auto data = LoadJson(path);  // logs a missing or malformed file by name
  if (!data) {
    cache.failed.insert(path);
    return nullptr;
  }
  cache.loading.insert(path);
  std::vector<std::string> errors;
  auto root = TemplateLoader::Build(*data, path + ".json", errors);
  // Erased whether or not the build succeeded; a path left here would later be reported as
  // containing itself.
  cache.loading.erase(path);
  if (!root) {
    for (const auto& e : errors) Log::Error(e);
    cache.failed.insert(path);
    return nullptr;
  }
  // Taken before the move, which leaves `root` empty. The object itself doesn't move, so the
  // pointer stays good.
  SceneObject* raw = root.get();
  cache.prototypes.emplace(path, std::move(root));
  return raw;
}

bool LoadSceneFile(const std::string& name, Scene& scene) {
  const std::string path = "Scenes/" + name;
  // A name with no scene file returns false here without a log line; LoadJson would report it as
  // an error.
  if (!Resources::Locate(path, {".json"})) return false;
  auto data = Resources::LoadJson(path);
  if (!data) return false;
  std::vector<std::string> errors;
  auto roots = TemplateLoader::BuildScene(*data, path + ".json", errors);
  // Tests the errors and not `roots`, because a scene with an empty "objects" array is valid.
  if (!errors.empty()) {
    for (const auto& e : errors) Log::Error(e);
    return false;
  }
  // Adopted only once the whole file is good: no half-built scene ever wakes up.
  for (auto& r : roots) scene.Adopt(std::move(r));
  return true;
}

void InstallSceneFiles(Scenes& scenes) {
  // The lambda captures nothing, so the loader can be kept for as long as `scenes` needs it.
  scenes.SetFileLoader([](const std::string& name, Scene& scene) { return LoadSceneFile(name, scene); });
}

}  // namespace engine
