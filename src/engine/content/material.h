/*
 * Stores a material's parameters in four maps by name, one for each kind of value, beside a shader
 * name and a queue number. Setters add or overwrite an entry, and getters return a copy or a
 * fallback without adding one. The kinds are separate: a float and a vector may share a name
 * without touching each other.
 */
#pragma once
// A material as data: a shader by name, a main colour and named float, vector, matrix and texture
// parameters ("_FogHeight", "_Matrix_Inv_VP", "_ShineLocation"...). Renderer-independent: the
// renderer reads it when drawing.
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/content/texture.h"

namespace engine {

class Material {
 public:
  Material() = default;
  explicit Material(std::string shader) : shader_(std::move(shader)) {}

  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }

  // The colour has no member of its own: it is the "_Color" vector, so SetVector with that name
  // changes it too. White until set.
  glm::vec4 color() const { return GetVector("_Color", glm::vec4(1.0f)); }
  void SetColor(const glm::vec4& c) { SetVector("_Color", c); }

  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  float GetFloat(const std::string& name, float fallback = 0.0f) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
  }
  bool HasFloat(const std::string& name) const { return floats_.count(name) > 0; }
  void SetVector(const std::string& name, const glm::vec4& v) { vectors_[name] = v; }
  glm::vec4 GetVector(const std::string& name, const glm::vec4& fallback = glm::vec4(0.0f)) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? fallback : it->second;
  }
  void SetMatrix(const std::string& name, const glm::mat4& m) { matrices_[name] = m; }
  // An unset matrix reads as identity, not zero, so multiplying by it changes nothing.
  glm::mat4 GetMatrix(const std::string& name, const glm::mat4& fallback = glm::mat4(1.0f)) const {
    auto it = matrices_.find(name);
    return it == matrices_.end() ? fallback : it->second;
  }
  void SetTexture(const std::string& name, TexturePtr t) { textures_[name] = std::move(t); }
  // Null means either that the name was never set or that null was stored under it.
  TexturePtr GetTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
  }

  // These are the live maps, not copies: later setter calls show through, and iteration goes in
  // name order.
  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, glm::vec4>& vectors() const { return vectors_; }
  const std::map<std::string, glm::mat4>& matrices() const { return matrices_; }
  const std::map<std::string, TexturePtr>& textures() const { return textures_; }

  std::string name;
  int renderQueue = 2000;  // opaque 2000, transparent 3000, overlays above

 private:
  std::string shader_ = "Lit";
  std::map<std::string, float> floats_;
  std::map<std::string, glm::vec4> vectors_;
  std::map<std::string, glm::mat4> matrices_;
  std::map<std::string, TexturePtr> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
