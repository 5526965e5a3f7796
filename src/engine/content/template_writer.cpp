/*
 * Walks a scene object tree from the top down and writes it as JSON, leaving out names of empty
 * sections and values that equal the defaults. The root travels along through the recursion
 * because a reference is written by where its target stands: inside the root's tree as a path,
 * outside it by the resource path of the cached template that holds it, and otherwise as null.
 */
#include "engine/content/template_writer.h"

#include <string>
#include <vector>

#include "engine/content/json_convert.h"
#include "engine/content/templates.h"
#include "engine/core/component.h"
#include "engine/math/euler.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Collects names while climbing, then joins them backwards: Head under Body under the root gives
// "Body/Head". The root's own name is left out, so the root itself gives an empty path.
std::string PathFrom(const SceneObject& root, const SceneObject& o) {
  std::vector<std::string> parts;
  for (const SceneObject* p = &o; p && p != &root; p = p->parent()) parts.push_back(p->name());
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!out.empty()) out += "/";
    out += *it;
  }
  return out;
}

// The climb starts at the object itself, so the root counts as inside its own tree.
bool InTree(const SceneObject& root, const SceneObject* o) {
  for (; o; o = o->parent()) {
    if (o == &root) return true;
  }
  return false;
}

// A Transform is written just like its object, as a bare path; the loader picks the one the field
// accepts. Other components add their type name.
json WriteRef(const SceneObject& root, Object* target) {
  if (!target) return nullptr;
  const SceneObject* object = dynamic_cast<SceneObject*>(target);
  std::string component;
  if (!object) {
    if (auto* t = dynamic_cast<Transform*>(target)) {
      object = &t->sceneObject();
    } else if (auto* c = dynamic_cast<Component*>(target)) {
      object = &c->sceneObject();
      component = c->type().name;
    }
  }
  if (!object) return nullptr;
  if (InTree(root, object)) {
    if (component.empty()) return PathFrom(root, *object);
    return json{{"object", PathFrom(root, *object)}, {"component", component}};
  }
  const SceneObject* top = object;
  while (top->parent()) top = top->parent();
  const std::string path = TemplatePathOf(*top);
  if (path.empty()) return nullptr;  // outside anything a file can name
  json out{{"template", path}};
  if (top != object) out["object"] = PathFrom(*top, *object);
  if (!component.empty()) out["component"] = component;
  return out;
}

json WriteObject(const SceneObject& root, const SceneObject& o) {
  json j;
  j["name"] = o.name();
  if (o.tag() != "Untagged") j["tag"] = o.tag();
  if (o.layer() != 0) j["layer"] = o.layer();
  if (!o.activeSelf()) j["active"] = false;
  const Transform& t = o.transform();
  json tj = json::object();
  if (t.localPosition() != glm::vec3(0.0f)) tj["position"] = json_value::Write(t.localPosition());
  // Compared with a tolerance, so rounding noise in a quaternion isn't written as a rotation.
  if (AngleBetween(t.localRotation(), glm::quat(1, 0, 0, 0)) > 1e-4f)
    tj["rotation"] = json_value::Write(t.localEulerAngles());
  if (t.localScale() != glm::vec3(1.0f)) tj["scale"] = json_value::Write(t.localScale());
  if (!tj.empty()) j["transform"] = tj;
  json comps = json::array();
  for (const auto& c : o.components()) {
    json cj;
    cj["type"] = c->type().name;
    if (!c->enabled()) cj["enabled"] = false;
    for (const auto& f : c->type().fields) {
      void* field = f.address(*c);
      // A converter goes before the reference branches, the same choice ReadField makes when
      // loading, so both sides agree on a field's form.
      if (const JsonConverter* conv = JsonConverters::Find(f.type); conv && conv->write) {
        cj[f.name] = conv->write(field);
      } else if (f.getRef && f.isRefList) {
        json list = json::array();
        for (std::size_t i = 0; i < f.refCount(field); ++i)
          list.push_back(WriteRef(root, f.getRef(field, i)));
        cj[f.name] = list;
      } else if (f.getRef) {
        cj[f.name] = WriteRef(root, f.getRef(field, 0));
      } else if (f.isEnum) {
        const std::int64_t value = f.getEnum(field);
        // The number goes in first and gives way to a name if one matches, so a value without a
        // name is still written.
        cj[f.name] = value;
        if (const auto* names = JsonConverters::EnumNames(f.type)) {
          for (const auto& [name, v] : *names) {
            if (v == value) {
              cj[f.name] = name;
              break;
            }
          }
        }
      }
    }
    comps.push_back(cj);
  }
  if (!comps.empty()) j["components"] = comps;
  json kids = json::array();
  for (const auto& child : o.children()) kids.push_back(WriteObject(root, *child));
  if (!kids.empty()) j["children"] = kids;
  return j;
}

}  // namespace

json TemplateWriter::Write(const SceneObject& root) { return WriteObject(root, root); }

}  // namespace engine
