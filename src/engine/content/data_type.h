#pragma once
// Plain data read from content files the way component fields are: each field is described once
// (name, C++ type) with the same FieldInfo components use, and its value goes through the same
// converters, so faults read alike: "/curves/0/loop: expected true or false",
// "/colour: unknown field 'colour' of AnimationClip". A field may bring its own reader where the
// file format asks for one (a name that must not be empty, an infinite tangent written as text).
//
//   static const DataType<Keyframe> keys = DataType<Keyframe>("key")
//       .Field("time", &Keyframe::time).Field("value", &Keyframe::value).Required("time", "...");
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/type_info.h"

namespace engine {

// A described field's value from JSON: through the converter of its type, or by enumeration
// names. False with the fault in `error` (which may start with "/place: ").
bool ReadFieldValue(const FieldInfo& field, const nlohmann::json& value, void* address, std::string& error);

namespace data_type {
// "/key" + a nested fault: "/key/2: ..." when the inner fault names a place, else "/key: ...".
std::string At(const std::string& key, const std::string& inner);
std::string UnknownField(const std::string& key, const std::string& typeName);
// Numbers, texts and vectors are read by the content layer's converters: make sure they exist.
void EnsureValueTypes();
}  // namespace data_type

template <class T>
class DataType {
 public:
  using Reader = std::function<bool(const nlohmann::json&, T&, std::string&)>;

  // `typeName` names the type in faults; `expected` is the fault for a value that is no object.
  explicit DataType(std::string typeName, std::string expected = {})
      : typeName_(std::move(typeName)),
        expected_(expected.empty() ? "expected " + typeName_ + " as an object" : std::move(expected)) {}

  // A field read by the converter of its type.
  template <class M>
  DataType& Field(std::string name, M T::*member) {
    Entry e;
    e.info = DescribeField<M>(name);
    e.address = [member](T& t) -> void* { return &(t.*member); };
    entries_.push_back(std::move(e));
    return *this;
  }
  // A field with a reader of its own.
  template <class M>
  DataType& Field(std::string name, M T::*member, std::function<bool(const nlohmann::json&, M&, std::string&)> read) {
    Entry e;
    e.info = DescribeField<M>(name);
    e.custom = [member, read](const nlohmann::json& j, T& t, std::string& error) { return read(j, t.*member, error); };
    entries_.push_back(std::move(e));
    return *this;
  }
  // A key read into the whole record (one key sets several members).
  DataType& Key(std::string name, Reader read) {
    Entry e;
    e.info.name = std::move(name);
    e.custom = std::move(read);
    entries_.push_back(std::move(e));
    return *this;
  }
  // A key the file may carry that is not read (the "asset" kind marker).
  DataType& Skip(std::string name) {
    skipped_.push_back(std::move(name));
    return *this;
  }
  // A key that must be present, with the fault when it is not.
  DataType& Required(std::string name, std::string missing) {
    required_.emplace_back(std::move(name), std::move(missing));
    return *this;
  }

  // Fields the object does not give keep their value in `out`; `out` is untouched on a fault.
  bool Read(const nlohmann::json& j, T& out, std::string& error) const {
    data_type::EnsureValueTypes();
    if (!j.is_object()) {
      error = expected_;
      return false;
    }
    T value = out;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      bool skip = false;
      for (const auto& s : skipped_) skip = skip || s == key;
      if (skip) continue;
      const Entry* entry = nullptr;
      for (const auto& e : entries_) {
        if (e.info.name == key) entry = &e;
      }
      if (!entry) {
        error = data_type::UnknownField(key, typeName_);
        return false;
      }
      std::string inner;
      const bool ok = entry->custom ? entry->custom(*it, value, inner)
                                    : ReadFieldValue(entry->info, *it, entry->address(value), inner);
      if (!ok) {
        error = data_type::At(key, inner);
        return false;
      }
    }
    for (const auto& [key, missing] : required_) {
      if (!j.contains(key)) {
        error = data_type::At(key, missing);
        return false;
      }
    }
    out = std::move(value);
    return true;
  }
  Reader reader() const {
    return [this](const nlohmann::json& j, T& out, std::string& error) { return Read(j, out, error); };
  }

 private:
  struct Entry {
    FieldInfo info;
    std::function<void*(T&)> address;
    Reader custom;
  };
  std::string typeName_;
  std::string expected_;
  std::vector<Entry> entries_;
  std::vector<std::string> skipped_;
  std::vector<std::pair<std::string, std::string>> required_;
};

// A JSON array of values read by `read`; a fault names its slot ("/2: expected a number").
template <class T>
bool ReadList(const nlohmann::json& j, std::vector<T>& out, const std::function<bool(const nlohmann::json&, T&, std::string&)>& read,
              std::string& error) {
  if (!j.is_array()) {
    error = "expected an array";
    return false;
  }
  std::vector<T> list(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string inner;
    if (!read(j[i], list[i], inner)) {
      error = data_type::At(std::to_string(i), inner);
      return false;
    }
  }
  out = std::move(list);
  return true;
}

}  // namespace engine
