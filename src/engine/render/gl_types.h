#pragma once
// What the GL back-end's files share: texture units and render queues, shader variant bits,
// vertex layouts, and the GPU-side records the renderer keeps of programs, meshes, textures and
// render targets. Internal to the render library.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/material.h"
#include "engine/content/mesh.h"
#include "engine/render/gl_renderer.h"

namespace engine {

inline constexpr int kShadowUnit = 7;
inline constexpr int kTransparentQueue = 3000;

// Shader variants: the defines a scene shader may take (#ifdef), as bits.
enum VariantFlag : unsigned {
  kTextured = 1u,  // the material has a "_MainTex"
  kShadows = 2u,   // this frame has a shadow map
  kFolded = 4u,    // a full-screen pass is folded in (its define comes from the pass's shader)
};

// Vertex attribute slots shared by the shaders (layout(location = N)).
enum Attribute : GLuint {
  kPosition = 0,
  kNormal = 1,
  kUv = 2,
  kColor = 3,
  kModel0 = 4,   // 4..7: model matrix columns (per instance)
  kNormal0 = 8,  // 8..10: normal matrix columns (per instance)
  kInstanceColor = 11,
};

// 32 bytes rather than 48 as plain floats: a software rasteriser keeps every mesh's buffer in
// memory. Normals in 10 bits a component and colours in half floats look the same on screen.
struct MeshVertex {
  glm::vec3 position;
  std::uint32_t normal;  // GL_INT_2_10_10_10_REV, normalised
  glm::vec2 uv;
  std::uint64_t color;   // four half floats (colours above 1 stay)
};
static_assert(sizeof(MeshVertex) == 32);

struct StreamVertex {  // particles and interface: position, uv, colour, one extra value
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
  float extra;
};

// One float vertex attribute of an interleaved buffer.
void FloatAttribute(GLuint index, GLint count, GLsizei stride, std::size_t offset);

struct GlRenderer::Program {
  GLuint id = 0;
  bool built = false;       // compiled (or tried to be): only once it is first drawn with
  std::string name;
  std::string defines;      // the variant's #define lines
  std::string vertex, fragment;  // the stages' texts, includes expanded
  std::string foldsInto;    // a full-screen pass: the define scene shaders draw it under
  // The pass leaves alone what lies above the sum of these floats ("foldsBelow"); empty = nothing.
  std::vector<std::string> foldsBelow;
  std::array<Program*, 8> variants{};  // by VariantFlag bits, filled on first use
  const Program* variantsFold = nullptr;  // the pass the kFolded variants were made for
  bool Knows(const std::string& define) const {
    if (define.empty()) return false;
    const std::string line = "#ifdef " + define;
    return vertex.find(line) != std::string::npos || fragment.find(line) != std::string::npos;
  }
  std::unordered_map<std::string, GLint> locations;
  Material defaults;  // values from the shader's .json, applied before a material's own
  bool hasDefaults = false;
  GLint Location(const std::string& name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    if (!id) return -1;
    const GLint loc = glGetUniformLocation(id, name.c_str());
    locations.emplace(name, loc);
    return loc;
  }
};

struct GlRenderer::GpuMesh {
  std::weak_ptr<Mesh> source;
  std::uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  GLuint instances = 0;  // the buffer its per-instance attributes read now
  bool closed = false;   // back faces are never seen: they are culled
  glm::vec3 center{0.0f};
  glm::vec3 extent{0.0f};
  ~GpuMesh() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
  }
};

struct GlRenderer::GpuTexture {
  std::shared_ptr<Liveness> liveness;
  std::uint64_t version = ~0ull;
  GLuint id = 0;
  ~GpuTexture() { glDeleteTextures(1, &id); }
};

struct GlRenderer::GpuTarget {
  std::shared_ptr<Liveness> liveness;
  std::uint64_t version = ~0ull;
  int width = 0, height = 0;
  GLuint fbo = 0, color = 0, depth = 0;
  // Multisampled twin the scene is drawn into and then resolved from (0 = none).
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  int samples = 0;
  void FreeMultisample() {
    glDeleteFramebuffers(1, &msFbo);
    glDeleteRenderbuffers(1, &msColor);
    glDeleteRenderbuffers(1, &msDepth);
    msFbo = msColor = msDepth = 0;
    samples = 0;
  }
  void Free() {
    FreeMultisample();
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    glDeleteTextures(1, &depth);
    fbo = color = depth = 0;
  }
  ~GpuTarget() { Free(); }
};

}  // namespace engine
