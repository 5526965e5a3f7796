/*
 * Looks up type descriptions and their fields and methods by name. The registry stores pointers,
 * not copies, so a registered TypeInfo must stay alive and in place for as long as it can be
 * found.
 */
#include "engine/core/type_info.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

namespace engine {

const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
  for (const auto& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& methodName) const {
  for (const auto& m : methods) {
    if (m.name == methodName) return &m;
  }
  return nullptr;
}

std::string DemangledTypeName(const std::type_info& type) {
  int status = 0;
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Falls back to the raw name when demangling fails. The text is copied before the malloc'ed
  // buffer is freed.
  std::string name = (status == 0 && raw) ? raw : type.name();
  std::free(raw);
  return name;
}

namespace {
// A function-local static is built on first use, so registration does not depend on initialisation
// order.
std::map<std::string, const TypeInfo*>& Types() {
  static std::map<std::string, const TypeInfo*> types;
  return types;
}
}  // namespace

void TypeRegistry::Add(const TypeInfo& info) {
  Types()[info.name] = &info;
  // "Brim::Core::Rotator" is also found as "Brim.Core.Rotator", the way content files spell it.
  std::string dotted = info.name;
  for (std::size_t p = dotted.find("::"); p != std::string::npos; p = dotted.find("::", p)) dotted.replace(p, 2, ".");
  if (dotted != info.name) Types()[dotted] = &info;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [name, info] : Types()) {
    // Skips the dotted aliases, which would list a type twice.
    if (name == info->name) out.push_back(info);
  }
  return out;
}

}  // namespace engine
