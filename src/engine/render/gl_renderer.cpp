#include "engine/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

constexpr int kShadowUnit = 7;
constexpr int kTransparentQueue = 3000;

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

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec4 color;
};

struct StreamVertex {  // particles and interface: position, uv, colour, one extra value
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
  float extra;
};

std::string ReadText(const std::string& resourcePath, const char* extension) {
  auto bytes = Resources::ReadBytes(resourcePath, {extension});
  if (!bytes) return {};
  return std::string(bytes->begin(), bytes->end());
}

GLuint Compile(GLenum kind, const std::string& source, const std::string& name) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    Log::Error("Shader '" + name + "' (" + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               ") does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

struct Plane {
  glm::vec3 n;
  float d;
};

std::array<Plane, 6> FrustumPlanes(const glm::mat4& m) {
  std::array<Plane, 6> planes;
  const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    const float len = glm::length(glm::vec3(p[i]));
    planes[static_cast<std::size_t>(i)] = {glm::vec3(p[i]) / len, p[i].w / len};
  }
  return planes;
}

bool SphereVisible(const std::array<Plane, 6>& planes, const glm::vec3& c, float r) {
  for (const auto& p : planes) {
    if (glm::dot(p.n, c) + p.d < -r) return false;
  }
  return true;
}

// One float vertex attribute of an interleaved buffer.
void FloatAttribute(GLuint index, GLint count, GLsizei stride, std::size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

}  // namespace

struct GlRenderer::Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  Material defaults;  // values from the shader's .json, applied before a material's own
  bool hasDefaults = false;
  GLint Location(const std::string& name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    const GLint loc = id ? glGetUniformLocation(id, name.c_str()) : -1;
    locations.emplace(name, loc);
    return loc;
  }
};

struct GlRenderer::GpuMesh {
  std::weak_ptr<Mesh> source;
  std::uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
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

GlRenderer::GlRenderer(RenderStats& stats) : stats_(stats) {
  const GLubyte* v = glGetString(GL_VERSION);
  if (!v) return;
  es_ = !epoxy_is_desktop_gl();
  const GLubyte* r = glGetString(GL_RENDERER);
  version_ =
      std::string(reinterpret_cast<const char*>(v)) + " / " + (r ? reinterpret_cast<const char*>(r) : "?");
  if (epoxy_gl_version() < (es_ ? 30 : 33)) {
    Log::Error("Renderer: OpenGL " + version_ + " is too old (3.3 core or ES 3.0 needed)");
    return;
  }
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &streamVao_);
  glGenBuffers(1, &streamBuffer_);
  glGenBuffers(1, &streamIndexBuffer_);
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndexBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(StreamVertex));
  FloatAttribute(kPosition, 3, stride, offsetof(StreamVertex, position));
  FloatAttribute(kUv, 2, stride, offsetof(StreamVertex, uv));
  FloatAttribute(kColor, 4, stride, offsetof(StreamVertex, color));
  FloatAttribute(kNormal, 1, stride, offsetof(StreamVertex, extra));  // the extra value rides in the normal slot
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  ok_ = glGetError() == GL_NO_ERROR;
}

GlRenderer::~GlRenderer() {
  for (auto& [k, p] : programs_) glDeleteProgram(p->id);
  programs_.clear();
  meshes_.clear();
  textures_.clear();
  targets_.clear();
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &streamVao_);
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteBuffers(1, &streamBuffer_);
  glDeleteBuffers(1, &streamIndexBuffer_);
  glDeleteTextures(1, &whiteTexture_);
  glDeleteTextures(1, &shadowTexture_);
  glDeleteFramebuffers(1, &shadowFbo_);
}

std::string GlRenderer::description() const { return version_; }

// --- resources ---

GlRenderer::Program* GlRenderer::GetProgram(const std::string& shader) {
  auto it = programs_.find(shader);
  if (it != programs_.end()) return it->second->id ? it->second.get() : nullptr;
  auto program = std::make_unique<Program>();
  Program* raw = program.get();
  programs_.emplace(shader, std::move(program));

  const std::string path = "Shaders/" + shader;
  std::string vs = ReadText(path, ".vert");
  if (vs.empty()) vs = ReadText("Shaders/FullScreen", ".vert");  // image passes share one
  const std::string fs = ReadText(path, ".frag");
  if (vs.empty() || fs.empty()) {
    Log::Error("Shader '" + shader + "' not found under " + (Resources::Root() / "Shaders").string());
    return nullptr;
  }
  const std::string header =
      es_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
          : "#version 330 core\n";
  const GLuint v = Compile(GL_VERTEX_SHADER, header + vs, shader);
  const GLuint f = Compile(GL_FRAGMENT_SHADER, header + fs, shader);
  if (!v || !f) {
    glDeleteShader(v);
    glDeleteShader(f);
    return nullptr;
  }
  const GLuint id = glCreateProgram();
  glAttachShader(id, v);
  glAttachShader(id, f);
  glLinkProgram(id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint linked = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[2048] = {};
    glGetProgramInfoLog(id, sizeof log - 1, nullptr, log);
    Log::Error("Shader '" + shader + "' does not link: " + log);
    glDeleteProgram(id);
    return nullptr;
  }
  raw->id = id;
  // Tunable defaults of a shader live beside it as data.
  if (Resources::Locate(path, {".json"})) {
    if (auto json = Resources::LoadJson(path)) {
      raw->hasDefaults = true;
      if (json->contains("floats") && (*json)["floats"].is_object()) {
        for (auto& [k, val] : (*json)["floats"].items()) {
          if (val.is_number()) raw->defaults.SetFloat(k, val.get<float>());
        }
      }
      if (json->contains("vectors") && (*json)["vectors"].is_object()) {
        for (auto& [k, val] : (*json)["vectors"].items()) {
          if (!val.is_array() || val.size() < 3) continue;
          glm::vec4 c(0.0f, 0.0f, 0.0f, 1.0f);
          for (std::size_t i = 0; i < std::min<std::size_t>(4, val.size()); ++i) {
            if (val[i].is_number()) c[static_cast<int>(i)] = val[i].get<float>();
          }
          raw->defaults.SetVector(k, c);
        }
      }
    }
  }
  return raw;
}

GlRenderer::GpuMesh* GlRenderer::GetMesh(const MeshPtr& mesh) {
  if (!mesh || mesh->positions.empty() || mesh->indices.empty()) return nullptr;
  auto& slot = meshes_[mesh.get()];
  if (slot && slot->source.lock() == mesh && slot->version == mesh->version) return slot.get();
  if (!slot) slot = std::make_unique<GpuMesh>();
  GpuMesh& g = *slot;
  g.source = mesh;
  g.version = mesh->version;
  std::vector<MeshVertex> vertices(mesh->positions.size());
  const bool normals = mesh->normals.size() == mesh->positions.size();
  const bool uvs = mesh->uvs.size() == mesh->positions.size();
  const bool colors = mesh->colors.size() == mesh->positions.size();
  std::vector<std::uint32_t> indices;
  indices.reserve(mesh->indices.size());
  for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    // Outside input: a triangle that points past the vertices is dropped, never drawn.
    const auto a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
    if (a < vertices.size() && b < vertices.size() && c < vertices.size())
      indices.insert(indices.end(), {a, b, c});
  }
  if (indices.empty()) {
    g.version = ~0ull;  // nothing drawable: look again when the mesh changes
    return nullptr;
  }
  Mesh withNormals;
  if (!normals) {
    withNormals.positions = mesh->positions;
    withNormals.indices = indices;
    withNormals.RecalculateNormals();
  }
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    vertices[i].position = mesh->positions[i];
    vertices[i].normal = normals ? mesh->normals[i] : withNormals.normals[i];
    vertices[i].uv = uvs ? mesh->uvs[i] : glm::vec2(0.0f);
    vertices[i].color = colors ? mesh->colors[i] : glm::vec4(1.0f);
  }
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  FloatAttribute(kPosition, 3, stride, offsetof(MeshVertex, position));
  FloatAttribute(kNormal, 3, stride, offsetof(MeshVertex, normal));
  FloatAttribute(kUv, 2, stride, offsetof(MeshVertex, uv));
  FloatAttribute(kColor, 4, stride, offsetof(MeshVertex, color));
  // Per-instance attributes come from the shared instance buffer, set up once per VAO.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const GLsizei istride = 32 * sizeof(float);  // model (16), normal matrix (12), colour (4)
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(kModel0 + c);
    glVertexAttribPointer(kModel0 + c, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(c * 16));
    glVertexAttribDivisor(kModel0 + c, 1);
  }
  for (GLuint c = 0; c < 3; ++c) {
    glEnableVertexAttribArray(kNormal0 + c);
    glVertexAttribPointer(kNormal0 + c, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(64 + c * 16));
    glVertexAttribDivisor(kNormal0 + c, 1);
  }
  glEnableVertexAttribArray(kInstanceColor);
  glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(112));
  glVertexAttribDivisor(kInstanceColor, 1);
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(indices.size());
  const Bounds b = mesh->ComputeBounds();
  g.center = b.center();
  g.extent = b.size() * 0.5f;
  return &g;
}

unsigned GlRenderer::GetTexture(const Texture* texture) {
  if (!texture) return whiteTexture_;
  if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
    GpuTarget* t = GetTarget(const_cast<RenderTexture*>(rt));
    return t && t->color ? t->color : whiteTexture_;
  }
  if (texture->width() <= 0 || texture->height() <= 0 ||
      texture->pixels().size() < static_cast<std::size_t>(texture->width()) * texture->height() * 4)
    return whiteTexture_;
  auto& slot = textures_[texture];
  if (slot && slot->liveness == texture->liveness() && slot->version == texture->version()) return slot->id;
  if (!slot || slot->liveness != texture->liveness()) slot = std::make_unique<GpuTexture>();
  slot->liveness = texture->liveness();
  slot->version = texture->version();
  if (!slot->id) glGenTextures(1, &slot->id);
  glBindTexture(GL_TEXTURE_2D, slot->id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture->pixels().data());
  const GLint filter = texture->filterLinear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return slot->id;
}

GlRenderer::GpuTarget* GlRenderer::GetTarget(RenderTexture* texture) {
  auto& slot = targets_[texture];
  if (slot && slot->liveness == texture->liveness() && slot->version == texture->version()) return slot.get();
  if (!slot) slot = std::make_unique<GpuTarget>();
  GpuTarget& t = *slot;
  t.Free();
  t.liveness = texture->liveness();
  t.version = texture->version();
  t.width = std::max(1, texture->width());
  t.height = std::max(1, texture->height());
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (texture->depthBits() > 0) {
    // A depth texture rather than a renderbuffer, so image effects can read the depth.
    glGenTextures(1, &t.depth);
    glBindTexture(GL_TEXTURE_2D, t.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, t.width, t.height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Renderer: render texture " + std::to_string(t.width) + "x" + std::to_string(t.height) +
               " cannot be drawn into");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return &t;
}

void GlRenderer::BindFramebufferOf(RenderTexture* target, int& width, int& height) {
  if (!target) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  GpuTarget* t = GetTarget(target);
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
  width = t->width;
  height = t->height;
}

void GlRenderer::BindTarget(RenderTexture* target, int& width, int& height) {
  width = Screen::width();
  height = Screen::height();
  BindFramebufferOf(target, width, height);
  glViewport(0, 0, width, height);
}

void GlRenderer::ApplyMaterial(Program& program, const Material* material, int firstUnit) {
  int unit = firstUnit;
  auto apply = [&](const Material& m) {
    for (const auto& [name, v] : m.floats()) {
      const GLint loc = program.Location(name);
      if (loc >= 0) glUniform1f(loc, v);
    }
    for (const auto& [name, v] : m.vectors()) {
      const GLint loc = program.Location(name);
      if (loc >= 0) glUniform4fv(loc, 1, glm::value_ptr(v));
    }
    for (const auto& [name, v] : m.matrices()) {
      const GLint loc = program.Location(name);
      if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(v));
    }
    for (const auto& [name, tex] : m.textures()) {
      const GLint loc = program.Location(name);
      if (loc < 0 || unit >= kShadowUnit) continue;
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
      glBindTexture(GL_TEXTURE_2D, GetTexture(tex.get()));
      glUniform1i(loc, unit++);
    }
  };
  if (program.hasDefaults) apply(program.defaults);
  if (material) apply(*material);
  glActiveTexture(GL_TEXTURE0);
}

// --- frame ---

void GlRenderer::BeginFrame() {
  ++frame_;
  shadowValid_ = false;
}

void GlRenderer::EndFrame() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (frame_ % 120 == 0) CollectGarbage();
}

void GlRenderer::CollectGarbage() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    it = it->second->source.expired() ? meshes_.erase(it) : std::next(it);
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    it = it->second->liveness->object == nullptr ? textures_.erase(it) : std::next(it);
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    it = it->second->liveness->object == nullptr ? targets_.erase(it) : std::next(it);
  }
}

void GlRenderer::ClearScreen() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, Screen::width(), Screen::height());
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::Collect(Camera& camera, const glm::mat4& viewProjection) {
  opaque_.clear();
  transparent_.clear();
  casters_.clear();
  const auto planes = FrustumPlanes(viewProjection);
  const glm::vec3 eye = camera.sceneObject().transform().position();
  for (MeshRenderer* r : MeshRenderer::all()) {
    if (!r->isActiveAndEnabled()) continue;
    if ((camera.cullingMask & (1u << (r->sceneObject().layer() & 31))) == 0) continue;
    GpuMesh* mesh = GetMesh(r->mesh);
    if (!mesh) continue;
    const Material* material = r->material.get();
    Program* program = GetProgram(material ? material->shader() : "Lit");
    if (!program) continue;
    const glm::mat4& model = r->sceneObject().transform().localToWorldMatrix();
    const glm::vec3 center = glm::vec3(model * glm::vec4(mesh->center, 1.0f));
    const float radius =
        glm::length(glm::vec3(model * glm::vec4(mesh->extent, 0.0f))) + glm::length(mesh->extent) * 1e-3f;
    // A rotated box can reach further than its scaled diagonal; take the largest axis scale.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const float bound = std::max(radius, glm::length(mesh->extent) * scale);
    Item item{mesh,
              program,
              GetTexture(material ? material->GetTexture("_MainTex").get() : nullptr),
              material,
              model,
              material ? material->color() : glm::vec4(1.0f),
              glm::length(center - eye),
              r->castShadows};
    if (r->castShadows) casters_.push_back(item);
    if (!SphereVisible(planes, center, bound)) continue;
    if (material && material->renderQueue >= kTransparentQueue) {
      transparent_.push_back(item);
    } else {
      opaque_.push_back(item);
    }
  }
}

void GlRenderer::DrawInstances(bool shadowPass, const glm::mat4& viewProjection, Camera* camera) {
  std::vector<Item>& items = shadowPass ? casters_ : opaque_;
  if (items.empty()) return;
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.program != b.program) return a.program < b.program;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return a.texture < b.texture;
  });
  Program* shadowProgram = shadowPass ? GetProgram("ShadowDepth") : nullptr;
  if (shadowPass && !shadowProgram) return;
  Program* bound = nullptr;
  const Light* light = Light::main();
  const RenderSettings& rs = RenderSettings::Get();
  std::size_t i = 0;
  while (i < items.size()) {
    std::size_t j = i + 1;
    while (j < items.size() && items[j].mesh == items[i].mesh &&
           (shadowPass || (items[j].program == items[i].program && items[j].texture == items[i].texture)))
      ++j;
    Program* p = shadowPass ? shadowProgram : items[i].program;
    if (p != bound) {
      bound = p;
      glUseProgram(p->id);
      glUniformMatrix4fv(p->Location("_VP"), 1, GL_FALSE, glm::value_ptr(viewProjection));
      if (!shadowPass) {
        const glm::vec3 dir = light ? light->direction() : glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
        const glm::vec3 lc = light ? glm::vec3(light->color) * light->intensity : glm::vec3(0.0f);
        glUniform3fv(p->Location("_LightDir"), 1, glm::value_ptr(dir));
        glUniform3fv(p->Location("_LightColor"), 1, glm::value_ptr(lc));
        glUniform3fv(p->Location("_AmbientSky"), 1,
                     glm::value_ptr(glm::vec3(rs.ambientSky) * rs.ambientIntensity));
        glUniform3fv(p->Location("_AmbientGround"), 1,
                     glm::value_ptr(glm::vec3(rs.ambientGround) * rs.ambientIntensity));
        if (camera) {
          const glm::vec3 eye = camera->sceneObject().transform().position();
          glUniform3fv(p->Location("_CameraPos"), 1, glm::value_ptr(eye));
        }
        glUniformMatrix4fv(p->Location("_ShadowVP"), 1, GL_FALSE, glm::value_ptr(shadowViewProjection_));
        glUniform1f(p->Location("_ShadowOn"), shadowValid_ ? shadowStrength_ : 0.0f);
        glUniform1f(p->Location("_ShadowTexel"),
                    shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, shadowValid_ ? shadowTexture_ : whiteTexture_);
        glUniform1i(p->Location("_ShadowMap"), kShadowUnit);
        glActiveTexture(GL_TEXTURE0);
      }
    }
    if (!shadowPass) {
      ApplyMaterial(*p, items[i].material, 1);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, items[i].texture);
      glUniform1i(p->Location("_MainTex"), 0);
    }
    instanceData_.clear();
    for (std::size_t k = i; k < j; ++k) {
      const glm::mat4& m = items[k].model;
      const glm::mat3 n = glm::inverseTranspose(glm::mat3(m));
      instanceData_.insert(instanceData_.end(), glm::value_ptr(m), glm::value_ptr(m) + 16);
      for (int c = 0; c < 3; ++c) {
        instanceData_.insert(instanceData_.end(), {n[c].x, n[c].y, n[c].z, 0.0f});
      }
      const glm::vec4& col = items[k].color;
      instanceData_.insert(instanceData_.end(), {col.r, col.g, col.b, col.a});
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                 instanceData_.data(), GL_STREAM_DRAW);
    glBindVertexArray(items[i].mesh->vao);
    glDrawElementsInstanced(GL_TRIANGLES, items[i].mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(j - i));
    ++stats_.drawCalls;
    stats_.triangles += items[i].mesh->indexCount / 3 * static_cast<int>(j - i);
    i = j;
  }
  glBindVertexArray(0);
}

void GlRenderer::DrawShadows(Camera& camera) {
  shadowValid_ = false;
  const Light* light = Light::main();
  if (!light || !light->shadows || light->shadowStrength <= 0.0f || casters_.empty()) return;
  const RenderSettings& rs = RenderSettings::Get();
  const int size = std::clamp(rs.shadowMapSize, 256, 4096);
  if (size != shadowSize_) {
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
  }
  // The map covers a box in front of the camera, snapped to whole texels so edges do not crawl.
  const Transform& ct = camera.sceneObject().transform();
  const float radius = std::max(1.0f, rs.shadowDistance * 0.5f);
  const glm::vec3 dir = light->direction();
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::vec3 center = ct.position() + ct.forward() * radius * 0.8f;
  glm::mat4 view = glm::lookAt(center - dir * radius * 3.0f, center, up);
  const float texel = 2.0f * radius / static_cast<float>(size);
  glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
  const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
  view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * view;
  const glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 8.0f);
  shadowViewProjection_ = projection * view;

  // Only what can reach the map casts.
  std::vector<Item> kept;
  for (const Item& item : casters_) {
    const glm::vec3 c = glm::vec3(item.model * glm::vec4(item.mesh->center, 1.0f));
    const float r = glm::length(glm::vec3(item.model * glm::vec4(item.mesh->extent, 0.0f)));
    const glm::vec3 l = glm::vec3(view * glm::vec4(c, 1.0f));
    if (std::abs(l.x) <= radius + r && std::abs(l.y) <= radius + r) kept.push_back(item);
  }
  casters_.swap(kept);
  if (casters_.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, size, size);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  DrawInstances(true, shadowViewProjection_, nullptr);
  glDisable(GL_POLYGON_OFFSET_FILL);
  shadowValid_ = true;
  shadowStrength_ = std::clamp(light->shadowStrength, 0.0f, 1.0f);
  ++stats_.shadowPasses;
}

void GlRenderer::DrawSky(Camera& camera) {
  Program* p = GetProgram("Sky");
  if (!p) return;
  const RenderSettings& rs = RenderSettings::Get();
  const Light* light = Light::main();
  glUseProgram(p->id);
  // The sky is drawn from view directions: rotation only, so it stays put while the camera moves.
  glm::mat4 view = camera.worldToCameraMatrix();
  view[3] = glm::vec4(0, 0, 0, 1);
  const glm::mat4 invVP = glm::inverse(camera.projectionMatrix() * view);
  glUniformMatrix4fv(p->Location("_InvViewProjection"), 1, GL_FALSE, glm::value_ptr(invVP));
  glUniform4fv(p->Location("_SkyTop"), 1, glm::value_ptr(rs.skyTop));
  glUniform4fv(p->Location("_SkyHorizon"), 1, glm::value_ptr(rs.skyHorizon));
  glUniform4fv(p->Location("_SkyBottom"), 1, glm::value_ptr(rs.skyBottom));
  const glm::vec3 sun = light ? -light->direction() : glm::vec3(0, 1, 0);
  glUniform3fv(p->Location("_SunDir"), 1, glm::value_ptr(sun));
  glUniform4fv(p->Location("_SunColor"), 1,
               glm::value_ptr(light ? light->color * std::min(light->intensity, 1.0f) : glm::vec4(0.0f)));
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::DrawTransparent(Camera& camera, const glm::mat4& viewProjection) {
  if (transparent_.empty()) return;
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Item& a, const Item& b) { return a.distance > b.distance; });
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  std::vector<Item> all;
  all.swap(transparent_);
  for (const Item& item : all) {
    opaque_.assign(1, item);
    DrawInstances(false, viewProjection, &camera);
  }
  opaque_.clear();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderer::DrawParticles(Camera& camera, const glm::mat4& viewProjection) {
  Program* p = nullptr;
  const glm::mat4 camToWorld = camera.cameraToWorldMatrix();
  const glm::vec3 right = glm::normalize(glm::vec3(camToWorld[0]));
  const glm::vec3 up = glm::normalize(glm::vec3(camToWorld[1]));
  const glm::mat4 view = camera.worldToCameraMatrix();
  for (int pass = 0; pass < 2; ++pass) {
    const ParticleBlend blend = pass == 0 ? ParticleBlend::Alpha : ParticleBlend::Additive;
    struct Quad {
      glm::vec3 center;
      float size;
      float rotation;
      glm::vec4 color;
      float look;
      float depth;
    };
    std::vector<Quad> quads;
    for (ParticleSystem* ps : ParticleSystem::all()) {
      if (ps->blend != blend || ps->particles().empty() || !ps->isActiveAndEnabled()) continue;
      if ((camera.cullingMask & (1u << (ps->sceneObject().layer() & 31))) == 0) continue;
      const glm::vec4 tint = ps->material ? ps->material->color() : glm::vec4(1.0f);
      const float look = static_cast<float>(static_cast<int>(ps->look));
      for (const Particle& particle : ps->particles()) {
        const float t = particle.lifetime > 0 ? particle.age / particle.lifetime : 1.0f;
        const glm::vec3 w = ps->WorldPosition(particle);
        const float d = -(view * glm::vec4(w, 1.0f)).z;
        if (d <= 0.0f) continue;
        quads.push_back({w, ps->SizeAtLife(particle, t), particle.rotation,
                         ps->ColorAtLife(particle, t) * tint, look, d});
      }
    }
    if (quads.empty()) continue;
    if (blend == ParticleBlend::Alpha) {
      std::sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.depth > b.depth; });
    }
    if (!p) {
      p = GetProgram("Particle");
      if (!p) return;
    }
    std::vector<StreamVertex> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(quads.size() * 4);
    indices.reserve(quads.size() * 6);
    for (const Quad& q : quads) {
      const float a = glm::radians(q.rotation);
      const float c = std::cos(a) * q.size * 0.5f;
      const float s = std::sin(a) * q.size * 0.5f;
      const glm::vec3 r = right * c + up * s;
      const glm::vec3 u = -right * s + up * c;
      const auto base = static_cast<std::uint32_t>(vertices.size());
      vertices.push_back({q.center - r - u, {0, 0}, q.color, q.look});
      vertices.push_back({q.center + r - u, {1, 0}, q.color, q.look});
      vertices.push_back({q.center + r + u, {1, 1}, q.color, q.look});
      vertices.push_back({q.center - r + u, {0, 1}, q.color, q.look});
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    glUseProgram(p->id);
    glUniformMatrix4fv(p->Location("_VP"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glEnable(GL_BLEND);
    if (blend == ParticleBlend::Alpha) {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    glDepthMask(GL_FALSE);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(StreamVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(indices.size() / 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

bool GlRenderer::BindMultisample(GpuTarget& t, int samples) {
  if (t.samples != samples || !t.msFbo) {
    t.FreeMultisample();
    glGenFramebuffers(1, &t.msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
    glGenRenderbuffers(1, &t.msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, t.width, t.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
    glGenRenderbuffers(1, &t.msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, t.width, t.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
    t.samples = samples;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      t.FreeMultisample();
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
  glViewport(0, 0, t.width, t.height);
  return true;
}

void GlRenderer::DrawScene(Camera& camera, RenderTexture* target) {
  const glm::mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
  Collect(camera, viewProjection);
  DrawShadows(camera);
  int w = 0, h = 0;
  // Smooth edges: draw into a multisampled twin and resolve. Only for a full clear, since a
  // multisampled buffer cannot be started from what the target already holds.
  const int samples = std::min(RenderSettings::Get().antiAliasing, maxSamples_);
  const bool fullClear =
      camera.clearFlags == CameraClearFlags::Skybox || camera.clearFlags == CameraClearFlags::SolidColor;
  GpuTarget* resolveInto = nullptr;
  if (target && samples > 1 && fullClear) {
    GpuTarget* t = GetTarget(target);
    if (BindMultisample(*t, samples)) {
      resolveInto = t;
      w = t->width;
      h = t->height;
    }
  }
  if (!resolveInto) BindTarget(target, w, h);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  const glm::vec4 bg = camera.backgroundColor;
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT);
      DrawSky(camera);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(bg.r, bg.g, bg.b, bg.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  DrawInstances(false, viewProjection, &camera);
  DrawTransparent(camera, viewProjection);
  DrawParticles(camera, viewProjection);
  if (resolveInto) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveInto->msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveInto->fbo);
    const GLbitfield mask = GL_COLOR_BUFFER_BIT | (resolveInto->depth ? GL_DEPTH_BUFFER_BIT : 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, mask, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveInto->fbo);
  }
}

void GlRenderer::Blit(RenderTexture* source, RenderTexture* destination, const Material* material) {
  Program* p = GetProgram(material ? material->shader() : "Blit");
  if (!p) return;
  GLuint sourceTexture = whiteTexture_;
  if (source) {
    GpuTarget* s = GetTarget(source);
    sourceTexture = s->color;
  }
  GLuint depthTexture = whiteTexture_;
  if (cameraDepth_ && cameraDepth_->depthBits() > 0) {
    GpuTarget* d = GetTarget(cameraDepth_);
    if (d->depth) depthTexture = d->depth;
  }
  int w = 0, h = 0;
  BindTarget(destination, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(p->id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sourceTexture);
  glUniform1i(p->Location("_MainTex"), 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, depthTexture);
  glUniform1i(p->Location("_CameraDepthTexture"), 1);
  glActiveTexture(GL_TEXTURE0);
  const float sw = static_cast<float>(source ? source->width() : w);
  const float sh = static_cast<float>(source ? source->height() : h);
  glUniform4f(p->Location("_MainTex_TexelSize"), 1.0f / sw, 1.0f / sh, sw, sh);
  ApplyMaterial(*p, material, 2);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::DrawOverlay(const std::vector<OverlayBatch>& batches, RenderTexture* target, int width,
                             int height) {
  int w = 0, h = 0;
  BindTarget(target, w, h);
  (void)width;
  (void)height;
  const glm::mat4 projection =
      glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
  std::vector<StreamVertex> vertices;
  std::vector<std::uint32_t> indices;
  for (const OverlayBatch& b : batches) {
    if (b.vertices.empty() || b.indices.empty()) continue;
    Program* p = GetProgram(b.material ? b.material->shader() : "UI");
    if (!p) continue;
    vertices.clear();
    indices.clear();
    for (const auto& v : b.vertices) vertices.push_back({v.position, v.uv, v.color, 0.0f});
    for (auto i : b.indices) {
      if (i < vertices.size()) indices.push_back(i);
    }
    glUseProgram(p->id);
    glUniformMatrix4fv(p->Location("_Projection"), 1, GL_FALSE, glm::value_ptr(projection));
    glUniform1f(p->Location("_Coverage"), b.alphaIsCoverage ? 1.0f : 0.0f);
    ApplyMaterial(*p, b.material.get(), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, GetTexture(b.texture.get()));
    glUniform1i(p->Location("_MainTex"), 0);
    if (b.clip.z > 0 && b.clip.w > 0) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(b.clip.x, b.clip.y, b.clip.z, b.clip.w);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(StreamVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

bool GlRenderer::ReadPixels(RenderTexture* source, int width, int height, std::vector<std::uint8_t>& out) {
  BindFramebufferOf(source, width, height);
  out.assign(static_cast<std::size_t>(width) * height * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
