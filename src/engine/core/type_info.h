#pragma once
// Run-time description of a component type: its name, how to make one, its fields and the
// operations that can be called by name.
//
// A component describes itself once with a static `Describe(engine::TypeBuilder&)`:
//
//   static void Describe(engine::TypeBuilder& t) {
//     t.Field("timeCheckMoveMax", &Unicycle::timeCheckMoveMax);
//     t.Method("Revive2", &Unicycle::Revive2);
//   }
//
// The description drives cloning (fields are copied, references inside the clone remapped),
// loading from content files (the content layer converts JSON by field type) and Invoke-by-name.
// A derived type calls its base's Describe first to inherit the base's fields.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;
class Behaviour;

// Maps objects of an original subtree to their copies while a clone is made.
using RefRemap = std::unordered_map<const Object*, Object*>;

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

struct FieldInfo {
  std::string name;
  std::type_index type = typeid(void);
  // Address of this field inside a component of the described type.
  std::function<void*(Component&)> address;
  void (*copy)(void* dst, const void* src) = nullptr;
  // Rebinds references that point into the cloned subtree. Null for fields holding no references.
  void (*remap)(void* field, const RefRemap& map) = nullptr;
  // For Ref<T> and std::vector<Ref<T>>: does an object satisfy T? (the loader checks what it binds)
  std::function<bool(Object*)> acceptsTarget;
  bool isRefList = false;
  // For Ref<T> (always one slot) and std::vector<Ref<T>>: read and bind referenced objects by slot,
  // so the content loader can fill reference fields without knowing T. setRef grows a list.
  std::size_t (*refCount)(const void* field) = nullptr;
  Object* (*getRef)(const void* field, std::size_t index) = nullptr;
  void (*setRef)(void* field, std::size_t index, Object* target) = nullptr;
  // Enumerations are stored as whole numbers.
  bool isEnum = false;
  std::int64_t (*getEnum)(const void*) = nullptr;
  void (*setEnum)(void*, std::int64_t) = nullptr;
};

struct MethodInfo {
  std::string name;
  std::function<void(Component&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;  // null for abstract types
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Which per-frame callbacks the type overrides (see Behaviour); others are never dispatched to it.
  std::uint32_t callbackMask = 0;

  const FieldInfo* FindField(const std::string& fieldName) const;
  const MethodInfo* FindMethod(const std::string& methodName) const;
};

namespace type_info_detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class R>
void RemapOne(R& ref, const RefRemap& map) {
  auto it = map.find(ref.rawObject());
  if (it != map.end()) ref.RebindTo(it->second);
}
}  // namespace type_info_detail

// Everything a field of type M needs but where it lives: its type, copy, references, enumeration.
// Component fields (TypeBuilder) and plain data read from content (DataType) share it.
template <class M>
FieldInfo DescribeField(std::string name) {
  using type_info_detail::IsVector;
  using type_info_detail::RemapOne;
  FieldInfo f;
  f.name = std::move(name);
  f.type = typeid(M);
  f.copy = [](void* dst, const void* src) { *static_cast<M*>(dst) = *static_cast<const M*>(src); };
  if constexpr (IsRef<M>::value) {
    using Target = typename IsRef<M>::Target;
    f.remap = [](void* field, const RefRemap& map) { RemapOne(*static_cast<M*>(field), map); };
    f.acceptsTarget = [](Object* o) { return o == nullptr || dynamic_cast<Target*>(o) != nullptr; };
    f.refCount = [](const void*) -> std::size_t { return 1; };
    f.getRef = [](const void* field, std::size_t) { return static_cast<const M*>(field)->rawObject(); };
    f.setRef = [](void* field, std::size_t, Object* o) { static_cast<M*>(field)->RebindTo(o); };
  } else if constexpr (IsVector<M>::value) {
    using Element = typename M::value_type;
    if constexpr (IsRef<Element>::value) {
      using Target = typename IsRef<Element>::Target;
      f.isRefList = true;
      f.remap = [](void* field, const RefRemap& map) {
        for (auto& r : *static_cast<M*>(field)) RemapOne(r, map);
      };
      f.acceptsTarget = [](Object* o) { return o == nullptr || dynamic_cast<Target*>(o) != nullptr; };
      f.refCount = [](const void* field) { return static_cast<const M*>(field)->size(); };
      f.getRef = [](const void* field, std::size_t i) { return (*static_cast<const M*>(field))[i].rawObject(); };
      f.setRef = [](void* field, std::size_t i, Object* o) {
        auto& list = *static_cast<M*>(field);
        if (list.size() <= i) list.resize(i + 1);
        list[i].RebindTo(o);
      };
    }
  } else if constexpr (std::is_enum_v<M>) {
    f.isEnum = true;
    f.getEnum = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const M*>(p)); };
    f.setEnum = [](void* p, std::int64_t v) { *static_cast<M*>(p) = static_cast<M>(v); };
  }
  return f;
}

class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class C, class M>
  TypeBuilder& Field(std::string name, M C::*member) {
    FieldInfo f = DescribeField<M>(std::move(name));
    f.address = [member](Component& c) -> void* { return &(static_cast<C&>(c).*member); };
    for (auto& existing : info_.fields) {
      if (existing.name == f.name) {  // a derived type re-declares: the last word wins
        existing = std::move(f);
        return *this;
      }
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class C>
  TypeBuilder& Method(std::string name, void (C::*method)()) {
    MethodInfo m;
    m.name = std::move(name);
    m.call = [method](Component& c) { (static_cast<C&>(c).*method)(); };
    info_.methods.push_back(std::move(m));
    return *this;
  }

  // Overrides the name under which content files refer to the type.
  TypeBuilder& Name(std::string name) {
    info_.name = std::move(name);
    return *this;
  }

 private:
  TypeInfo& info_;
};

std::string DemangledTypeName(const std::type_info& type);

// Component types by the name content files use. Each layer registers its own types explicitly
// (static registrars vanish from static libraries), e.g. RegisterEngineComponents().
class TypeRegistry {
 public:
  template <class T>
  static void Register();  // defined in component.h
  static void Add(const TypeInfo& info);
  static const TypeInfo* Find(const std::string& name);
  static std::vector<const TypeInfo*> All();
};

}  // namespace engine
