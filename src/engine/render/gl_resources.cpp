// The GL back-end's resources: shader programs and their variants, meshes, textures, render
// targets and the buffers the scene is drawn into, made on first use and let go when their
// source is gone.
#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/closed_mesh.h"
#include "engine/render/file_texture.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_types.h"
#include "engine/render/render_scale.h"

namespace engine {

namespace {

// A new framebuffer with an RGBA8 colour texture of the target's size, filtered linearly; the
// framebuffer and the texture are left bound.
template <class Target>
void BindNewColorTarget(Target& t) {
  // The caller sets the target's width and height first. GetTarget relies on what stays bound: it
  // sets wrap modes on the texture and attaches a depth texture to the framebuffer.
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // GL's default minifying filter expects mipmaps; with level 0 alone the texture would count as
  // incomplete and could not be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
}

// A file that cannot be read and one with nothing in it both come back as an empty string, so
// callers test empty() for either.
std::string ReadText(const std::string& resourcePath, const char* extension) {
  auto bytes = Resources::ReadBytes(resourcePath, {extension});
  if (!bytes) return {};
  return std::string(bytes->begin(), bytes->end());
}

// Whether a shader stage compiled (or a program linked); if not, logs `failure` with GL's reason.
bool Built(GLuint id, bool program, const std::string& failure) {
  GLint ok = 0;
  program ? glGetProgramiv(id, GL_LINK_STATUS, &ok) : glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  // Zeroed so that the text is terminated even if GL writes nothing; a longer reason is cut to
  // fit.
  char log[2048] = {};
  program ? glGetProgramInfoLog(id, sizeof log - 1, nullptr, log)
          : glGetShaderInfoLog(id, sizeof log - 1, nullptr, log);
  Log::Error(failure + log);
  return false;
}

// The caller owns the returned shader and must delete it. 0 means the stage did not compile, which
// has been logged by then; `name` serves only that message.
GLuint CompileStage(GLenum kind, const std::string& source, const std::string& name) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  if (!Built(s, false,
             "Shader '" + name + "' (" + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 ") does not compile: ")) {
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Shader text with its `#include "Name.glsl"` lines replaced by Shaders/Name.glsl (not nested).
std::string ExpandIncludes(const std::string& source, const std::string& shader) {
  std::string out;
  std::size_t start = 0;
  while (start < source.size()) {
    std::size_t end = source.find('\n', start);
    // A last line without a line break ends where the text ends.
    if (end == std::string::npos) end = source.size();
    const std::string_view line(source.data() + start, end - start);
    constexpr std::string_view kInclude = "#include \"";
    // The 6 is the length of `.glsl"`, so the name needs at least one character. `#include
    // "Fog.glsl"` has 19 characters: 10 of prefix, 6 of ending, leaving the 3 of "Fog". The match
    // is exact, so an indented line, or one with anything after the closing quote, is copied as it
    // stands.
    if (line.starts_with(kInclude) && line.size() > kInclude.size() + 6 && line.ends_with(".glsl\"")) {
      const std::string name(line.substr(kInclude.size(), line.size() - kInclude.size() - 6));
      const std::string text = ReadText("Shaders/" + name, ".glsl");
      // A missing include is logged but does not stop the expansion: the shader goes on to the
      // compiler without that text.
      if (text.empty()) Log::Error("Shader '" + shader + "' includes '" + name + ".glsl', which is missing");
      out += text;
    } else {
      out.append(line);
    }
    // Each line gets its break back, the last one too, so text that follows never runs on from an
    // unfinished line.
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace

// Doubling frees the lowest bit for the pass, so the shadow and the colour batch of the same mesh,
// program and texture hash differently. Other collisions cost only time, since the map still
// compares whole keys.
std::size_t GlRenderer::BatchKeyHash::operator()(const BatchKey& k) const {
  std::size_t h = std::hash<const void*>()(k.mesh);
  h = h * 31 + std::hash<const void*>()(k.program);
  h = h * 31 + k.texture;
  return h * 2 + (k.shadowPass ? 1 : 0);
}

// An entry with an empty vertex text marks a shader that was not found earlier: it gives null
// without going to the files again or logging twice. Nothing is compiled here; that waits for
// Build.
GlRenderer::Program* GlRenderer::GetProgram(const std::string& shader) {
  auto it = programs_.find(shader);
  if (it != programs_.end()) return it->second->vertex.empty() ? nullptr : it->second.get();
  return Describe(shader, {});
}

GlRenderer::Program* GlRenderer::Variant(Program* base, unsigned flags) {
  if (!base) return nullptr;
  // The define comes from the shader of the pass being folded, so what a folded variant means
  // changes with foldProgram_.
  const std::string fold = foldProgram_ ? foldProgram_->foldsInto : std::string();
  // Only the defines the shader knows make a different program.
  if (!base->Knows("TEXTURED")) flags &= ~kTextured;
  if (!base->Knows("SHADOWS")) flags &= ~kShadows;
  if (!base->Knows(fold)) flags &= ~kFolded;
  // With nothing left to define, the base itself is the answer; this path hands it back without
  // calling Build.
  if (flags == 0) return base;
  // The slots are indexed by flags alone, so those with kFolded still point at variants made for
  // the previous pass. They are cleared, not destroyed: programs_ owns the programs, and going
  // back to an earlier pass finds its variant there already compiled.
  if (base->variantsFold != foldProgram_) {
    for (unsigned f = 0; f < base->variants.size(); ++f) {
      if (f & kFolded) base->variants[f] = nullptr;
    }
    base->variantsFold = foldProgram_;
  }
  // A reference into the base's table, so that assigning it below also remembers the variant for
  // the next call.
  Program*& slot = base->variants[flags];
  if (!slot) {
    std::string defines;
    if (flags & kTextured) defines += "#define TEXTURED 1\n";
    if (flags & kShadows) defines += "#define SHADOWS 1\n";
    if (flags & kFolded) defines += "#define " + fold + " 1\n";
    // The defines are appended in a fixed order, so one set of flags gives one key. The fold's
    // define is part of it, so two passes that fold into the same define share a variant.
    const std::string key = base->name + "|" + defines;
    auto it = programs_.find(key);
    if (it != programs_.end()) {
      slot = it->second.get();
    } else {
      // The base's texts and settings with the variant's defines.
      auto variant = std::make_unique<Program>();
      variant->name = base->name;
      variant->defines = defines;
      variant->vertex = base->vertex;
      variant->fragment = base->fragment;
      variant->foldsInto = base->foldsInto;
      variant->foldsBelow = base->foldsBelow;
      variant->defaults = base->defaults;
      variant->hasDefaults = base->hasDefaults;
      // The pointer stays good after the move and after the map grows, because the program itself
      // lives on the heap and only its owner moves.
      slot = variant.get();
      programs_.emplace(key, std::move(variant));
    }
  }
  // A variant that fails leaves the object drawn with the base, without the extra features. Build
  // remembers the failure, so asking again does not compile again.
  return Build(*slot) ? slot : base;
}

// Read once per shader; a shader whose files are missing is remembered as missing.
GlRenderer::Program* GlRenderer::Describe(const std::string& shader, const std::string& defines) {
  auto program = std::make_unique<Program>();
  Program* raw = program.get();
  raw->name = shader;
  raw->defines = defines;
  // Stored before any file is read, so that a failure further down leaves the entry with empty
  // texts by which GetProgram knows the shader is missing. The map owns the program; `raw` only
  // points at it.
  programs_.emplace(defines.empty() ? shader : shader + "|" + defines, std::move(program));

  const std::string path = "Shaders/" + shader;
  // Image passes share one vertex stage; a shader's own that is there but empty is a fault, not
  // a reason to draw it with another's.
  const bool ownVertex = Resources::Locate(path, {".vert"}).has_value();
  const std::string vs = ReadText(ownVertex ? path : "Shaders/FullScreen", ".vert");
  const std::string fs = ReadText(path, ".frag");
  if (vs.empty() || fs.empty()) {
    Log::Error("Shader '" + shader + "' not found under " + (Resources::Root() / "Shaders").string() +
               (vs.empty() ? " (no vertex stage" : " (no fragment stage") + ", or an empty file)");
    return nullptr;
  }
  // Both texts are set only once both files have been read, which is why GetProgram can judge by
  // the vertex text alone.
  raw->vertex = ExpandIncludes(vs, shader);
  raw->fragment = ExpandIncludes(fs, shader);
  // Tunable defaults of a shader live beside it as data.
  if (Resources::Locate(path, {".json"})) {
    // The settings are optional: if the JSON cannot be loaded the shader is still usable, just
    // without defaults. Entries of the wrong type are passed over one by one.
    if (auto json = Resources::LoadJson(path)) {
      raw->hasDefaults = true;
      if (json->contains("floats") && (*json)["floats"].is_object()) {
        for (auto& [k, val] : (*json)["floats"].items()) {
          if (val.is_number()) raw->defaults.SetFloat(k, val.get<float>());
        }
      }
      if (json->contains("vectors") && (*json)["vectors"].is_object()) {
        for (auto& [k, val] : (*json)["vectors"].items()) {
          // Three numbers are enough, as for a colour without alpha: [0.2, 0.4, 0.6] becomes (0.2,
          // 0.4, 0.6, 1). An element that is not a number keeps the starting value, and elements
          // past the fourth are ignored.
          if (!val.is_array() || val.size() < 3) continue;
          glm::vec4 c(0.0f, 0.0f, 0.0f, 1.0f);
          for (std::size_t i = 0; i < std::min<std::size_t>(4, val.size()); ++i) {
            if (val[i].is_number()) c[static_cast<int>(i)] = val[i].get<float>();
          }
          raw->defaults.SetVector(k, c);
        }
      }
      if (json->contains("foldsInto") && (*json)["foldsInto"].is_string()) {
        raw->foldsInto = (*json)["foldsInto"].get<std::string>();
      }
      if (json->contains("foldsBelow") && (*json)["foldsBelow"].is_array()) {
        for (const auto& name : (*json)["foldsBelow"]) {
          if (name.is_string()) raw->foldsBelow.push_back(name.get<std::string>());
        }
      }
    }
  }
  return raw;
}

// Compiled once per shader and set of defines; a program that fails is remembered as failed.
bool GlRenderer::Build(Program& program) {
  if (program.built) return program.id != 0;
  // Set before the attempt, so a failure is not tried again; from then on a non-zero id alone
  // tells whether the program can be drawn with.
  program.built = true;
  if (program.vertex.empty() || program.fragment.empty()) return false;
  const std::string& shader = program.name;
  // The version line has to come before everything else, so it leads, followed by the defines and
  // then the shader's text, which must not bring a version line of its own. The ES header also
  // states precisions, as ES gives fragment floats and shadow samplers no default.
  const std::string header =
      (es_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
             "precision highp sampler2DShadow;\n"
           : "#version 330 core\n") +
      program.defines;
  const GLuint v = CompileStage(GL_VERTEX_SHADER, header + program.vertex, shader);
  // Compiled even when the vertex stage failed, so that one run logs the faults of both.
  const GLuint f = CompileStage(GL_FRAGMENT_SHADER, header + program.fragment, shader);
  if (!v || !f) {
    // Either may be 0 here, which glDeleteShader ignores.
    glDeleteShader(v);
    glDeleteShader(f);
    return false;
  }
  const GLuint id = glCreateProgram();
  glAttachShader(id, v);
  glAttachShader(id, f);
  glLinkProgram(id);
  // Detached, the compiled stages are freed at once rather than kept with the program.
  glDetachShader(id, v);
  glDetachShader(id, f);
  glDeleteShader(v);
  glDeleteShader(f);
  if (!Built(id, true, "Shader '" + shader + "' does not link: ")) {
    glDeleteProgram(id);
    return false;
  }
  program.id = id;
  // Restarts the wait in ReleaseCompiler, so the compiler stays for the rest of a burst of builds.
  builtAt_ = frame_;
  return true;
}

// Null means there is nothing to draw. Otherwise the mesh is uploaded on first use and again when
// its version changes, and the entry stays owned by meshes_.
GlRenderer::GpuMesh* GlRenderer::GetMesh(const MeshPtr& mesh) {
  if (!mesh || mesh->positions.empty() || mesh->indices.empty()) return nullptr;
  auto& slot = meshes_[mesh.get()];
  // The map is keyed by address, and a new mesh may be given the address of a dead one. The weak
  // pointer tells the two apart; the version catches changes to the same mesh.
  if (slot && slot->source.lock() == mesh && slot->version == mesh->version) return slot.get();
  if (!slot) slot = std::make_unique<GpuMesh>();
  GpuMesh& g = *slot;
  g.source = mesh;
  g.version = mesh->version;
  std::vector<MeshVertex> vertices(mesh->positions.size());
  // An optional array counts only when it has one entry per position. Otherwise normals are
  // computed, texture coordinates are zero and the colour is white.
  const bool normals = mesh->normals.size() == mesh->positions.size();
  const bool uvs = mesh->uvs.size() == mesh->positions.size();
  const bool colors = mesh->colors.size() == mesh->positions.size();
  std::vector<std::uint32_t> indices;
  indices.reserve(mesh->indices.size());
  // An incomplete triangle at the end is left out: 7 indices give the triangles at 0 and 3, and
  // the seventh is unused.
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
    // The filtered indices are used, so the recalculation never meets one that points past the
    // vertices.
    withNormals.indices = indices;
    withNormals.RecalculateNormals();
  }
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    vertices[i].position = mesh->positions[i];
    const glm::vec3 n = normals ? mesh->normals[i] : withNormals.normals[i];
    // Ten signed bits per axis: a component of 1 is stored as 511, and the normalised attribute
    // below turns it back into 1. The whole normal takes 4 bytes instead of 12.
    vertices[i].normal = glm::packSnorm3x10_1x2(glm::vec4(glm::clamp(n, -1.0f, 1.0f), 0.0f));
    vertices[i].uv = uvs ? mesh->uvs[i] : glm::vec2(0.0f);
    // Half floats rather than bytes, so vertex colours above 1 survive; the four take 8 bytes.
    vertices[i].color = glm::packHalf4x16(colors ? mesh->colors[i] : glm::vec4(1.0f));
  }
  // The GL names are made once and kept, so a changed mesh refills the same buffers.
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  // Must be bound before the index buffer and the attribute pointers, because the vertex array is
  // what records them.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  FloatAttribute(kPosition, 3, stride, offsetof(MeshVertex, position));
  glEnableVertexAttribArray(kNormal);
  // GL accepts this packed format only with four components, although the normal uses three.
  glVertexAttribPointer(kNormal, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  FloatAttribute(kUv, 2, stride, offsetof(MeshVertex, uv));
  glEnableVertexAttribArray(kColor);
  glVertexAttribPointer(kColor, 4, GL_HALF_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  // Cleared so that PointInstances cannot take its early return and the instance attributes are
  // set along with the others.
  g.instances = 0;
  PointInstances(g, instanceBuffer_);
  // Unbound so that a later index buffer binding cannot replace the one recorded for this mesh.
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(indices.size());
  g.closed = IsClosedMesh(mesh->positions, indices);
  const Bounds b = mesh->ComputeBounds();
  g.center = b.center();
  // Half the size, measured from the centre: a box from 0 to 2 has its centre at 1 and an extent
  // of 1.
  g.extent = b.size() * 0.5f;
  return &g;
}

// Per-instance attributes read from the batch's own buffer: model (16), normal matrix (12), colour (4).
void GlRenderer::PointInstances(GpuMesh& g, unsigned buffer) {
  // The vertex array already remembers this buffer, so there is nothing to set. It is not bound on
  // this path, so a caller that draws next has to bind it itself.
  if (g.instances == buffer) return;
  g.instances = buffer;
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // 32 floats make 128 bytes per instance: the model at 0, the normal matrix at 64 and the colour
  // at 112. The code that fills the buffers must keep to this layout.
  const GLsizei istride = 32 * sizeof(float);
  // A matrix attribute takes one location per column, so the model needs four in a row, 16 bytes
  // apart. The divisor of 1 makes them advance once per instance instead of once per vertex.
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(kModel0 + c);
    glVertexAttribPointer(kModel0 + c, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(c * 16));
    glVertexAttribDivisor(kModel0 + c, 1);
  }
  // The three columns are each padded to four floats, which is why they take 12 floats and not 9.
  for (GLuint c = 0; c < 3; ++c) {
    glEnableVertexAttribArray(kNormal0 + c);
    glVertexAttribPointer(kNormal0 + c, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(64 + c * 16));
    glVertexAttribDivisor(kNormal0 + c, 1);
  }
  glEnableVertexAttribArray(kInstanceColor);
  glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(112));
  glVertexAttribDivisor(kInstanceColor, 1);
}

// Whatever cannot be sampled gives whiteTexture_, so callers need no check of their own. An upload
// changes the binding of the active texture unit, so bind the result after this call.
unsigned GlRenderer::GetTexture(const Texture* texture) {
  if (!texture) return whiteTexture_;
  // A render texture has no pixels to upload; it is sampled through the colour texture of its
  // target, which is made here if need be.
  if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
    GpuTarget* t = GetTarget(const_cast<RenderTexture*>(rt));
    return t && t->color ? t->color : whiteTexture_;
  }
  if (texture->width() <= 0 || texture->height() <= 0) return whiteTexture_;
  // Checked before the pixels are touched, so a picture already uploaded is not decoded again. The
  // liveness guards against a new texture at a dead one's address.
  if (auto it = textures_.find(texture); it != textures_.end() && it->second &&
                                         it->second->liveness == texture->liveness() &&
                                         it->second->version == texture->version())
    return it->second->id;
  // A picture from a file decodes for the upload and lets its CPU copy go after it.
  auto* file = dynamic_cast<FileTexture*>(const_cast<Texture*>(texture));
  if (file) file->LoadPixels();
  // GL would read past the end of a buffer shorter than the size promises: 64 by 64 at 4 bytes
  // needs 16384. A file that decoded to nothing ends here as well.
  if (texture->pixels().size() <
      static_cast<std::size_t>(texture->width()) * texture->height() * texture->bytesPerPixel())
    return whiteTexture_;
  auto& slot = textures_[texture];
  // An entry left by a dead texture at this address is replaced, while a new version of the same
  // texture keeps its GL name and is filled again.
  if (!slot || slot->liveness != texture->liveness()) slot = std::make_unique<GpuTexture>();
  slot->liveness = texture->liveness();
  slot->version = texture->version();
  if (!slot->id) glGenTextures(1, &slot->id);
  glBindTexture(GL_TEXTURE_2D, slot->id);
  // Rows are packed without padding. With GL's default of 4, a coverage row 5 pixels wide would be
  // read as 8 bytes and the picture would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool coverage = texture->coverage();
  glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, texture->width(), texture->height(), 0,
               coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texture->pixels().data());
  // GL has copied the pixels by the time glTexImage2D returns, so the CPU copy is no longer
  // needed.
  if (file) file->DropPixels();
  // Read only at upload, so a filter changed afterwards takes effect with the next upload.
  const GLint filter = texture->filterLinear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return slot->id;
}

// The result is never null. A target is remade from scratch when the texture's version changes or
// when another texture has taken its address.
GlRenderer::GpuTarget* GlRenderer::GetTarget(RenderTexture* texture) {
  auto& slot = targets_[texture];
  if (slot && slot->liveness == texture->liveness() && slot->version == texture->version()) return slot.get();
  if (!slot) slot = std::make_unique<GpuTarget>();
  GpuTarget& t = *slot;
  t.Free();
  t.liveness = texture->liveness();
  t.version = texture->version();
  // At least one pixel each way, since a framebuffer with an attachment of zero size is
  // incomplete.
  t.width = std::max(1, texture->width());
  t.height = std::max(1, texture->height());
  BindNewColorTarget(t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
  // The target is kept even so, which means the message comes once per version and not on every
  // use.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Renderer: render texture " + std::to_string(t.width) + "x" + std::to_string(t.height) +
               " cannot be drawn into");
  }
  // Remaking a target leaves the screen bound, not what was bound before, so fetch targets before
  // binding a framebuffer to draw into.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return &t;
}

void GlRenderer::BindFramebufferOf(RenderTexture* target, int& width, int& height) {
  if (!target) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  // Fetched before the bind, because making the target changes the framebuffer binding.
  GpuTarget* t = GetTarget(target);
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
  width = t->width;
  height = t->height;
}

void GlRenderer::BindTarget(RenderTexture* target, int& width, int& height) {
  // The screen's size goes in first, because BindFramebufferOf leaves both values alone when the
  // target is null.
  width = Screen::width();
  height = Screen::height();
  BindFramebufferOf(target, width, height);
  glViewport(0, 0, width, height);
}

// The program must be the one in use, since glUniform calls act on the current program. Textures
// take units from `firstUnit` upwards.
void GlRenderer::ApplyMaterial(Program& program, const Material* material, int firstUnit) {
  int unit = firstUnit;
  auto apply = [&](const Material& m) {
    for (const auto& [name, v] : m.floats()) {
      // A material may carry values this program has no uniform for; those are skipped.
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
      // The units from kShadowUnit on are kept out of a material's reach, so textures beyond the
      // last free unit are left unbound.
      if (loc < 0 || unit >= kShadowUnit) continue;
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
      // GetTexture runs first as the argument, so even if it uploads and binds something itself,
      // this bind has the last word on the unit.
      glBindTexture(GL_TEXTURE_2D, GetTexture(tex.get()));
      glUniform1i(loc, unit++);
    }
  };
  // Defaults go first so that the material's values overwrite them; a value the material lacks
  // falls back to the shader's default and not to what the last object left behind.
  if (program.hasDefaults) apply(program.defaults);
  if (material) apply(*material);
  // Back to unit 0, so that later binds, such as an upload in GetTexture, do not disturb the units
  // just filled.
  glActiveTexture(GL_TEXTURE0);
}

// Programs come in bursts (a new screen, a new effect): the compiler is let go a second or so
// after the last one.
void GlRenderer::ReleaseCompiler() {
  // Counted in frames: a last build in frame 100 lets the compiler go in frame 160. Each build in
  // between moves the start, and -1 means there is nothing to let go.
  if (builtAt_ < 0 || frame_ - builtAt_ < 60) return;
  glReleaseShaderCompiler();
  builtAt_ = -1;
}

void GlRenderer::CollectGarbage() {
  ReleaseCompiler();
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // Erasing gives the next valid iterator, so the loop moves on only through this assignment.
    it = it->second->source.expired() ? meshes_.erase(it) : std::next(it);
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    it = it->second->liveness->object == nullptr ? textures_.erase(it) : std::next(it);
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    it = it->second->liveness->object == nullptr ? targets_.erase(it) : std::next(it);
  }
  // Instance buffers of batches not drawn for a while (their mesh or material went away).
  for (auto it = instances_.begin(); it != instances_.end();) {
    // A batch last drawn in frame 100 is kept through frame 220. InstanceCache holds a plain GL
    // name without a destructor, so the buffer is deleted by hand before the entry goes.
    if (frame_ - it->second.lastFrame > 120) {
      glDeleteBuffers(1, &it->second.buffer);
      it = instances_.erase(it);
    } else {
      ++it;
    }
  }
}

bool GlRenderer::BindMultisample(GpuTarget& t, int samples) {
  // Only the sample count is compared, so whoever changes the target's size must free these
  // buffers too.
  if (t.samples != samples || !t.msFbo) {
    t.FreeMultisample();
    glGenFramebuffers(1, &t.msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
    glGenRenderbuffers(1, &t.msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
    // Colour and depth need the same size and sample count, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, t.width, t.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
    glGenRenderbuffers(1, &t.msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, t.width, t.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
    t.samples = samples;
    // The device may refuse the combination; on false the caller has to bind something else to
    // draw into.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      t.FreeMultisample();
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
  glViewport(0, 0, t.width, t.height);
  return true;
}

bool GlRenderer::BindScaled(float scale, int& width, int& height) {
  const glm::ivec2 size = ScaledSize({Screen::width(), Screen::height()}, scale);
  if (!scaledScreen_) scaledScreen_ = std::make_unique<GpuTarget>();
  GpuTarget& t = *scaledScreen_;
  // The buffer is kept between frames and remade only when the screen or the scale changes its
  // size.
  if (t.width != size.x || t.height != size.y || !t.fbo) {
    t.Free();
    t.width = size.x;
    t.height = size.y;
    BindNewColorTarget(t);
    glGenRenderbuffers(1, &t.msDepth);  // a plain (one-sample) depth buffer in the spare slot
    glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      t.Free();
      // On failure the screen is bound again, and `width` and `height` keep the caller's values.
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glViewport(0, 0, t.width, t.height);
  width = t.width;
  height = t.height;
  return true;
}

// --- a lost context ---

void GlRenderer::ForgetContext() {
  // The names died with the context, and a new one may hand the same numbers out again: nothing
  // of the old may be deleted or drawn with. The CPU side (meshes, files, shader texts) stays.
  const auto forgetTarget = [](GpuTarget& t) {
    t.fbo = t.color = t.depth = t.msFbo = t.msColor = t.msDepth = 0;
  };
  // `built` stays set, so from here on Build reports these programs as unusable and does not
  // compile them again.
  for (auto& [name, p] : programs_) p->id = 0;
  for (auto& [mesh, g] : meshes_) g->vao = g->vbo = g->ibo = 0;
  for (auto& [texture, t] : textures_) t->id = 0;
  for (auto& [texture, t] : targets_) forgetTarget(*t);
  for (auto& [key, cache] : instances_) cache.buffer = 0;
  if (screenTwin_) forgetTarget(*screenTwin_);
  if (scaledScreen_) forgetTarget(*scaledScreen_);
  emptyVao_ = instanceBuffer_ = streamVao_ = streamBuffer_ = streamIndexBuffer_ = 0;
  whiteTexture_ = shadowFbo_ = shadowTexture_ = 0;
  ok_ = false;
}

}  // namespace engine
