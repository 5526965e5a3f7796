// The GL back-end's frame: what each camera sees, the shadow map, the scene's passes (opaque
// front to back, sky, transparent, particles), full-screen passes and the interface.
#include "engine/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/render/anti_aliasing.h"
#include "engine/render/camera.h"
#include "engine/render/gl_types.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scale.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

// A plane with its normal pointing into the view: dot(n, p) + d is at least 0 for a point on the
// inner side, and once normalised it is the distance in world units.
struct Plane {
  glm::vec3 n;
  float d;
};

// Reads the six planes straight out of the view-projection matrix. A point is in view when -w <=
// x, y, z <= w in clip space, and each of those inequalities is a sum or difference of the
// matrix's fourth row and one other. glm stores columns first, so m[column][row] has to be
// gathered into rows here.
std::array<Plane, 6> FrustumPlanes(const glm::mat4& m) {
  std::array<Plane, 6> planes;
  const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    // The offset is divided by the normal's length too, so that results can be compared with a
    // radius. The plane (2, 0, 0, 4) becomes (1, 0, 0, 2), and a point at x = -3 then gives -1:
    // one unit outside.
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

}  // namespace

// Makes what every frame shares: an empty vertex array, the buffers for streamed vertices and a
// white texture. It needs a current GL context. Without a version string, or with too old a GL, it
// returns before any GL object is made and before ok_ is assigned.
GlRenderer::GlRenderer(RenderStats& stats) : stats_(stats) {
  const GLubyte* v = glGetString(GL_VERSION);
  if (!v) return;
  es_ = !epoxy_is_desktop_gl();
  const GLubyte* r = glGetString(GL_RENDERER);
  version_ =
      std::string(reinterpret_cast<const char*>(v)) + " / " + (r ? reinterpret_cast<const char*>(r) : "?");
  // epoxy gives the version as major times ten plus minor, so 33 is 3.3 and 30 is 3.0.
  if (epoxy_gl_version() < (es_ ? 30 : 33)) {
    Log::Error("Renderer: OpenGL " + version_ + " is too old (3.3 core or ES 3.0 needed)");
    return;
  }
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &streamVao_);
  glGenBuffers(1, &streamBuffer_);
  glGenBuffers(1, &streamIndexBuffer_);
  // A vertex array remembers its element buffer and the buffer behind each attribute, but not the
  // GL_ARRAY_BUFFER binding itself. That is why the drawing code binds streamBuffer_ again before
  // it uploads vertices, and leaves the index buffer to the vertex array.
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndexBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(StreamVertex));
  FloatAttribute(kPosition, 3, stride, offsetof(StreamVertex, position));
  FloatAttribute(kUv, 2, stride, offsetof(StreamVertex, uv));
  FloatAttribute(kColor, 4, stride, offsetof(StreamVertex, color));
  FloatAttribute(kNormal, 1, stride,
                 offsetof(StreamVertex, extra));  // the extra value rides in the normal slot
  glBindVertexArray(0);

  // One white texel serves where a texture is missing: multiplying by it changes nothing.
  // DrawInstances also compares against this texture to pick the shader variant without a texture
  // lookup.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // Sampled like every other texture (linear, clamped): a software rasteriser compiles a shader
  // variant per sampler state, and each costs tens of milliseconds the first time.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  software_ = r && IsSoftwareRasterizer(reinterpret_cast<const char*>(r));
  // glGetError also reports an error raised earlier on this context, so ok_ is true only when none
  // was pending by the end of the setup.
  ok_ = glGetError() == GL_NO_ERROR;
}

// The GL context must still be current here, since the names below are freed in it. GL ignores a
// delete of the name 0.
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
  scaledScreen_.reset();
  glDeleteFramebuffers(1, &shadowFbo_);
  for (auto& [k, c] : instances_) glDeleteBuffers(1, &c.buffer);
  screenTwin_.reset();
}

std::string GlRenderer::description() const { return version_; }

// The sample count for the scene from the settings, the environment and the GPU's limit. The
// environment is read on the first call and kept for the life of the process, so changing it later
// has no effect.
int GlRenderer::sceneSamples() const {
  const RenderSettings& rs = RenderSettings::Get();
  static const char* const override = std::getenv("SKYWHEEL_ANTIALIASING");
  // software_ was settled from the real renderer string in the constructor, so one name stands in
  // here for whichever CPU rasteriser was found.
  return SceneSamples(rs.antiAliasing, rs.antiAliasingOnSoftware, software_ ? "llvmpipe" : "", override,
                      maxSamples_);
}

// The share of the screen's size the scene is drawn at. DrawSceneInto acts on it only below 1, for
// a full clear straight to the screen without multisampling. Both environment values are read
// once, as in sceneSamples().
float GlRenderer::sceneScale() const {
  const RenderSettings& rs = RenderSettings::Get();
  static const char* const override = std::getenv("SKYWHEEL_RENDER_SCALE");
  static const char* const budget = std::getenv("SKYWHEEL_PIXEL_BUDGET");
  return BudgetedScale(SceneScale(rs.renderScale, rs.renderScaleOnSoftware, software_, override),
                       {Screen::width(), Screen::height()}, budget);
}

// --- frame ---

void GlRenderer::BeginFrame() {
  ++frame_;
  // No shadow map counts until a camera of this frame has drawn its own; until then shaders are
  // picked without shadow lookups.
  shadowValid_ = false;
}

void GlRenderer::EndFrame() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A sweep on frames 120, 240 and so on: about every two seconds at 60 frames a second.
  if (frame_ % 120 == 0) CollectGarbage();
}

void GlRenderer::ClearScreen() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, Screen::width(), Screen::height());
  glClearColor(0, 0, 0, 1);
  // glClear obeys the depth mask and the scissor test. The drawing methods put the mask back on
  // and the scissor off when they finish, or this would leave parts uncleared.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Sorts the scene's renderers into three lists for one camera: shadow casters, opaque and
// transparent. The lists are shared by the passes that follow and hold until the next call, so
// this has to run before DrawSceneInto, once per camera.
void GlRenderer::Collect(Camera& camera, const glm::mat4& viewProjection) {
  opaque_.clear();
  transparent_.clear();
  casters_.clear();
  const auto planes = FrustumPlanes(viewProjection);
  const glm::vec3 eye = camera.sceneObject().transform().position();
  for (MeshRenderer* r : MeshRenderer::all()) {
    if (!r->isActiveAndEnabled()) continue;
    // The mask with 31 keeps the shift within 32 bits: layer 3 tests bit 3, and a layer of 32
    // would test bit 0.
    if ((camera.cullingMask & (1u << (r->sceneObject().layer() & 31))) == 0) continue;
    GpuMesh* mesh = GetMesh(r->mesh);
    if (!mesh) continue;
    const Material* material = r->material.get();
    // A renderer without a material is drawn with the "Lit" shader in white.
    Program* program = GetProgram(material ? material->shader() : "Lit");
    if (!program) continue;
    const glm::mat4& model = r->sceneObject().transform().localToWorldMatrix();
    const glm::vec3 center = glm::vec3(model * glm::vec4(mesh->center, 1.0f));
    const float radius =
        glm::length(glm::vec3(model * glm::vec4(mesh->extent, 0.0f))) + glm::length(mesh->extent) * 1e-3f;
    // A rotated box can reach further than its scaled diagonal; take the largest axis scale.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    // The larger of two estimates, so the sphere errs towards too big. For an extent of (1, 2, 2),
    // length 3, scaled by (1, 1, 2), the scaled diagonal is about 4.6 and the other estimate 3 * 2
    // = 6, so 6 is taken.
    const float bound = std::max(radius, glm::length(mesh->extent) * scale);
    // The values follow the order of Item's members. The two false ones are filled in later, by
    // DrawShadows (inShadowMap) and DrawSceneInto (fogged). With a centre 10 away, at height 2,
    // and a bound of 3, the nearest distance is 7 and the lowest point -1; nearest stops at 0 when
    // the eye is inside the sphere.
    Item item{mesh,
              program,
              GetTexture(material ? material->GetTexture("_MainTex").get() : nullptr),
              material,
              model,
              material ? material->color() : glm::vec4(1.0f),
              glm::length(center - eye),
              r->castShadows,
              false,
              center.y - bound,
              false,
              std::max(0.0f, glm::length(center - eye) - bound)};
    // Before the frustum test, because an object outside the view can still throw its shadow into
    // it. The fade comes later as well, so it does not weaken the shadow.
    if (r->castShadows) casters_.push_back(item);
    if (!SphereVisible(planes, center, bound)) continue;
    const float fade = std::clamp(r->fade, 0.0f, 1.0f);
    if (fade <= 0.0f) continue;
    item.color.a *= fade;
    // A half-faded object needs blending whatever its material says, so any fade below 1 moves it
    // to the transparent list.
    if (fade < 1.0f || (material && material->renderQueue >= kTransparentQueue)) {
      transparent_.push_back(item);
    } else {
      opaque_.push_back(item);
    }
  }
}

// Hands the folded pass's values to a scene shader; does nothing while no pass is folded. The pass
// program's defaults go first so that the material's own values overwrite them.
void GlRenderer::ApplyFold(Program& program) {
  if (!foldPass_ || !foldProgram_) return;
  if (foldProgram_->hasDefaults) ApplyMaterial(program, &foldProgram_->defaults, 4);
  ApplyMaterial(program, foldPass_, 4);
}

// Draws one list with as few calls as it can: items are sorted, runs that can share a call become
// batches, and each batch is one instanced draw. The shadow pass takes casters_ and needs no
// camera; otherwise opaque_ is drawn, which DrawTransparent also borrows for its items. The caller
// binds the target and sets depth and blending.
void GlRenderer::DrawInstances(bool shadowPass, const glm::mat4& viewProjection, Camera* camera) {
  std::vector<Item>& items = shadowPass ? casters_ : opaque_;
  if (items.empty()) return;
  // Batches of one program, mesh and texture, each nearest first; the batches then nearest first,
  // so the depth test turns away hidden pixels before they are shaded.
  std::sort(items.begin(), items.end(), [shadowPass](const Item& a, const Item& b) {
    // The keys only have to bring equal items together, so comparing pointers is enough. The
    // shadow pass draws with one program and no texture, so it skips those keys and gets larger
    // batches.
    if (!shadowPass && a.program != b.program) return a.program < b.program;
    if (!shadowPass && a.inShadowMap != b.inShadowMap) return a.inShadowMap;
    if (!shadowPass && a.fogged != b.fogged) return a.fogged;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (!shadowPass && a.texture != b.texture) return a.texture < b.texture;
    return a.nearest < b.nearest;
  });
  batches_.clear();
  // Cuts the sorted list into half-open runs [i, j). The keys tested here must match those of the
  // sort, or a batch would mix items that need different state.
  for (std::size_t i = 0; i < items.size();) {
    std::size_t j = i + 1;
    while (
        j < items.size() && items[j].mesh == items[i].mesh &&
        (shadowPass || (items[j].program == items[i].program && items[j].texture == items[i].texture &&
                        items[j].inShadowMap == items[i].inShadowMap && items[j].fogged == items[i].fogged)))
      ++j;
    // Distance is the last sort key, so the first item of a run is its nearest. Mesh A at 2 and 9
    // and mesh B at 5 give the batches {0, 2, 2} and {2, 3, 5}, and A is drawn first.
    batches_.push_back({i, j, items[i].nearest});
    i = j;
  }
  if (!shadowPass) {
    std::stable_sort(batches_.begin(), batches_.end(),
                     [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
  }
  Program* shadowProgram = shadowPass ? GetProgram("ShadowDepth") : nullptr;
  if (shadowPass && (!shadowProgram || !Build(*shadowProgram))) return;
  Program* bound = nullptr;
  const Light* light = Light::main();
  const RenderSettings& rs = RenderSettings::Get();
  // The camera's view mirrors z (see Camera), so its front faces wind clockwise on screen; the
  // sun's view does not.
  glFrontFace(shadowPass ? GL_CCW : GL_CW);
  glCullFace(GL_BACK);
  // Follows GL's own switch, which is turned off on the next line, so the state is changed only
  // between closed and open meshes.
  bool culling = false;
  glDisable(GL_CULL_FACE);
  for (const Batch& batch : batches_) {
    const Item& first = items[batch.begin];
    if (first.mesh->closed != culling) {
      culling = first.mesh->closed;
      if (culling) {
        glEnable(GL_CULL_FACE);
      } else {
        glDisable(GL_CULL_FACE);
      }
    }
    // Each flag selects a shader variant with that feature compiled in, so an item outside the
    // shadow map or above the fold does not pay for it.
    unsigned flags = (first.texture != whiteTexture_ ? kTextured : 0u) |
                     (shadowValid_ && first.inShadowMap ? kShadows : 0u) | (first.fogged ? kFolded : 0u);
    Program* p = shadowPass ? shadowProgram : Variant(first.program, flags);
    // A variant that does not build costs its own batch; the others are still drawn.
    if (!Build(*p)) continue;
    // Uniforms belong to a program and stay set between draws, so these are sent only when the
    // program changes. The batches are ordered by distance, so a program can come round again and
    // is then given them afresh.
    if (p != bound) {
      bound = p;
      glUseProgram(p->id);
      glUniformMatrix4fv(p->Location("_VP"), 1, GL_FALSE, glm::value_ptr(viewProjection));
      if (!shadowPass) {
        // Without a main light the direction is a fixed one and the colour black, which leaves
        // just the ambient light.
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
        // Strength 0 stands for no shadow, so a value from an earlier camera cannot linger in the
        // program.
        glUniform1f(p->Location("_ShadowOn"), shadowValid_ ? shadowStrength_ : 0.0f);
        glUniform1f(p->Location("_ShadowTexel"),
                    shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
        if (shadowValid_) {
          glActiveTexture(GL_TEXTURE0 + kShadowUnit);
          glBindTexture(GL_TEXTURE_2D, shadowTexture_);
          glUniform1i(p->Location("_ShadowMap"), kShadowUnit);
          glActiveTexture(GL_TEXTURE0);
        }
      }
    }
    if (!shadowPass) {
      ApplyMaterial(*p, first.material, 1);
      if (first.fogged)
        ApplyFold(*p);  // after the material: the pass's values are the ones the pass would use
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, first.texture);
      glUniform1i(p->Location("_MainTex"), 0);
    }
    // Each instance is 32 floats: 16 for the model matrix, three padded columns of 4 for the
    // normals and 4 for the colour. The layout PointInstances describes has to agree with this
    // order.
    instanceData_.clear();
    for (std::size_t k = batch.begin; k < batch.end; ++k) {
      const glm::mat4& m = items[k].model;
      // Normals need the inverse transpose to stay at right angles to a stretched surface: with a
      // scale of (2, 1, 1) their x is halved, not doubled. A model scaled to zero on an axis has
      // no inverse.
      const glm::mat3 n = glm::inverseTranspose(glm::mat3(m));
      instanceData_.insert(instanceData_.end(), glm::value_ptr(m), glm::value_ptr(m) + 16);
      for (int c = 0; c < 3; ++c) {
        instanceData_.insert(instanceData_.end(), {n[c].x, n[c].y, n[c].z, 0.0f});
      }
      // The colour travels with the instance, so objects that differ in colour alone share a draw.
      const glm::vec4& col = items[k].color;
      instanceData_.insert(instanceData_.end(), {col.r, col.g, col.b, col.a});
    }
    // One buffer for each mesh, program variant, texture and kind of pass. The frame number marks
    // it as in use.
    InstanceCache& cache = instances_[{first.mesh, shadowPass ? nullptr : p, first.texture, shadowPass}];
    cache.lastFrame = frame_;
    if (!cache.buffer) glGenBuffers(1, &cache.buffer);
    // The CPU copy tells whether anything moved or changed colour since the last upload under this
    // key. A batch of still objects costs a comparison and no transfer; the copy has to be renewed
    // with the buffer or the next test would be wrong.
    if (cache.data != instanceData_) {
      glBindBuffer(GL_ARRAY_BUFFER, cache.buffer);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                   instanceData_.data(), GL_DYNAMIC_DRAW);
      cache.data = instanceData_;
    }
    // Batches with different instance buffers can share a mesh and its vertex array, so the array
    // is pointed at this batch's buffer before each draw.
    PointInstances(*first.mesh, cache.buffer);
    glBindVertexArray(first.mesh->vao);
    glDrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.end - batch.begin));
    ++stats_.drawCalls;
    // A cube of 36 indices drawn 10 times adds 12 * 10 = 120 triangles.
    stats_.triangles += first.mesh->indexCount / 3 * static_cast<int>(batch.end - batch.begin);
  }
  glBindVertexArray(0);
  // The sky, particles and full-screen passes that follow are drawn without culling, and the
  // winding left set above then has no effect on them.
  glDisable(GL_CULL_FACE);
}

// Draws the casters' depth as the light sees them into a square map that follows the camera. It
// works on the lists from Collect and leaves its own framebuffer and viewport bound, so it must
// come before the scene's target is bound. On each early return shadowValid_ stays false and the
// scene is drawn without shadows.
void GlRenderer::DrawShadows(Camera& camera) {
  shadowValid_ = false;
  const Light* light = Light::main();
  if (!light || !light->shadows || light->shadowStrength <= 0.0f || casters_.empty()) return;
  const RenderSettings& rs = RenderSettings::Get();
  const int size = std::clamp(software_ ? rs.shadowMapSizeOnSoftware : rs.shadowMapSize, 256, 4096);
  // The texture and framebuffer are kept from frame to frame and made again only when the setting
  // changes.
  if (size != shadowSize_) {
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // 16 bits of depth over the map's box: a thousandth of a unit at the stage's shadow distance,
    // and half the memory of 24 (held as 32) bits.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    // Compared in the sampler with bilinear filtering: one lookup weighs a 2 x 2 block.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so drawing to and reading from colour are both turned off for
    // this framebuffer.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
  }
  // The map covers a box in front of the camera, snapped to whole texels so edges do not crawl.
  const Transform& ct = camera.sceneObject().transform();
  // Half the side of the square box. A shadow distance of 40 gives 20: the box is 40 wide, its
  // centre 16 ahead of the camera, the light's eye 60 back from the centre and the far plane 160
  // from that eye.
  const float radius = std::max(1.0f, rs.shadowDistance * 0.5f);
  const glm::vec3 dir = light->direction();
  // lookAt breaks down when the up vector is parallel to the view, so a light shining almost
  // straight down or up uses z instead.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::vec3 center = ct.position() + ct.forward() * radius * 0.8f;
  glm::mat4 view = glm::lookAt(center - dir * radius * 3.0f, center, up);
  const float texel = 2.0f * radius / static_cast<float>(size);
  // The grid is the one through the world's first origin, wherever shifts of the world have taken
  // it, so a shift does not slide it under the shadows. That point can be far off: it is brought
  // back by whole texels along the light's own axes (which depend on nothing but the light).
  const glm::dmat3 axes(glm::mat3(glm::lookAt(glm::vec3(0.0f), dir, up)));
  glm::dvec3 first = axes * Engine::Current().worldOffset();
  const double step = texel;
  // Keeps what is left after whole texels, a value from 0 up to one step: with a step of 0.5, 7.3
  // becomes 0.3. This is done in doubles because a float far from the origin could lose the
  // fraction of a texel. Depth along the light does not move the grid, so z is 0.
  first = {first.x - std::floor(first.x / step) * step, first.y - std::floor(first.y / step) * step, 0.0};
  glm::vec4 origin = view * glm::vec4(glm::vec3(glm::transpose(axes) * first), 1.0f);
  // With a texel of 0.5, a grid point at 1.3 snaps to 1.0 and the view below is shifted by -0.3.
  // The point then sits on a texel border, and moving the camera moves the map by whole texels.
  const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
  view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * view;
  const glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 8.0f);
  shadowViewProjection_ = projection * view;

  // Only what can reach the map casts.
  scratch_.clear();
  // Tested across the light's direction but not along it, since something far up towards the light
  // can still shade the box. With a radius of 20 and an object of radius 2, centres up to 22 aside
  // are kept.
  for (const Item& item : casters_) {
    const glm::vec3 c = glm::vec3(item.model * glm::vec4(item.mesh->center, 1.0f));
    const float r = glm::length(glm::vec3(item.model * glm::vec4(item.mesh->extent, 0.0f)));
    const glm::vec3 l = glm::vec3(view * glm::vec4(c, 1.0f));
    if (std::abs(l.x) <= radius + r && std::abs(l.y) <= radius + r) scratch_.push_back(item);
  }
  casters_.swap(scratch_);
  // No caster reaches the map, so it is neither cleared nor used.
  if (casters_.empty()) return;
  // What lies outside the map's box has no shadow to look up.
  for (auto* list : {&opaque_, &transparent_}) {
    for (Item& item : *list) {
      const glm::vec3 c = glm::vec3(item.model * glm::vec4(item.mesh->center, 1.0f));
      const float r = glm::length(glm::vec3(item.model * glm::vec4(item.mesh->extent, 0.0f)));
      const glm::vec3 l = glm::vec3(view * glm::vec4(c, 1.0f));
      item.inShadowMap = std::abs(l.x) <= radius + r && std::abs(l.y) <= radius + r;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, size, size);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, more on slopes, so that a lit surface
  // does not shade itself through rounding.
  glPolygonOffset(1.5f, 3.0f);
  DrawInstances(true, shadowViewProjection_, nullptr);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Set once the map is complete; from here DrawInstances picks the shadowed variants and binds
  // the texture.
  shadowValid_ = true;
  shadowStrength_ = std::clamp(light->shadowStrength, 0.0f, 1.0f);
  ++stats_.shadowPasses;
}

// After the opaque scene, at the far plane under the depth test: only uncovered pixels are shaded.
void GlRenderer::DrawSky(Camera& camera) {
  Program* p = Variant(GetProgram("Sky"), foldPass_ ? kFolded : 0u);
  if (!p || !Build(*p)) return;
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
  // The light's direction runs from the sun to the scene, so the way to the sun is its opposite.
  // With no light it is straight up and the sun's colour is zero.
  const glm::vec3 sun = light ? -light->direction() : glm::vec3(0, 1, 0);
  glUniform3fv(p->Location("_SunDir"), 1, glm::value_ptr(sun));
  glUniform4fv(p->Location("_SunColor"), 1,
               glm::value_ptr(light ? light->color * std::min(light->intensity, 1.0f) : glm::vec4(0.0f)));
  // The sun's disc (and the faint edge of it the pixels add) lies within about 10 degrees of the
  // sun: the pixels look for it only when that reaches into the view.
  auto ray = [&](float x, float y) {
    // The same pixel on the far and the near plane, brought back from clip space; the line between
    // them is the view ray. This holds for an orthographic camera too, whose rays are all
    // parallel.
    const glm::vec4 f = invVP * glm::vec4(x, y, 1.0f, 1.0f);
    const glm::vec4 n = invVP * glm::vec4(x, y, -1.0f, 1.0f);
    return glm::normalize(glm::vec3(f) / f.w - glm::vec3(n) / n.w);
  };
  const glm::vec3 forward = ray(0.0f, 0.0f);
  float halfView = 0.0f;
  // The widest angle between the middle of the view and a corner: the radius of a cone that holds
  // the whole view.
  for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
    halfView =
        std::max(halfView, std::acos(std::clamp(glm::dot(forward, ray(corner.x, corner.y)), -1.0f, 1.0f)));
  }
  // Rounding can push a dot product of unit vectors just past 1, where acos gives NaN; the clamp
  // prevents that.
  const float toSun = std::acos(std::clamp(glm::dot(forward, glm::normalize(sun)), -1.0f, 1.0f));
  // With corners 40 degrees from the middle, a sun at 45 degrees is looked for and one at 55 is
  // not.
  glUniform1f(p->Location("_SunInView"), toSun < halfView + glm::radians(10.0f) ? 1.0f : 0.0f);
  // Cells small enough that the blend between corners follows the gradient's curve.
  constexpr int kColumns = 8, kRows = 48;
  glUniform1i(p->Location("_SkyColumns"), kColumns);
  glUniform1i(p->Location("_SkyRows"), kRows);
  if (foldPass_) {
    // Unlike the matrix above, this one keeps the camera's position, which the folded pass needs
    // to find points in the world.
    const glm::mat4 invWorld = glm::inverse(camera.projectionMatrix() * camera.worldToCameraMatrix());
    glUniformMatrix4fv(p->Location("_InvViewProjectionWorld"), 1, GL_FALSE, glm::value_ptr(invWorld));
    ApplyFold(*p);
  }
  glEnable(GL_DEPTH_TEST);
  // The sky's depth equals the value the buffer was cleared to, so a strict GL_LESS would reject
  // it everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glBindVertexArray(emptyVao_);
  // Two triangles a cell: 6 * 8 * 48 = 2304 vertices. The shader makes them from the vertex
  // number, so no buffer is bound.
  glDrawArrays(GL_TRIANGLES, 0, 6 * kColumns * kRows);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawTransparent(Camera& camera, const glm::mat4& viewProjection) {
  if (transparent_.empty()) return;
  // Blending needs the far things first. The stable sort keeps items at equal distance in their
  // collected order, so they do not swap from frame to frame.
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Item& a, const Item& b) { return a.distance > b.distance; });
  glEnable(GL_BLEND);
  // Alpha is added up as coverage, with a factor of one for the source: 0.5 over 0.5 gives 0.75.
  // The colour's factors used for alpha would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Depth is still tested but not written, so a transparent surface does not hide what is blended
  // after it.
  glDepthMask(GL_FALSE);
  scratch_.clear();
  // The items move to scratch_ and are drawn one at a time through opaque_. Drawn together they
  // would be regrouped by program and mesh, and the far to near order would be lost. The opaque
  // items must already have been drawn, as their list is overwritten here.
  scratch_.swap(transparent_);
  for (const Item& item : scratch_) {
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
  // Blended particles first, additive ones second. Each kind is gathered from every visible system
  // into one list, so particles of different systems are sorted against each other and share a
  // draw.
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
        // The share of its life that has passed, from 0 to 1; a particle without a lifetime counts
        // as at its end, which avoids a division by zero.
        const float t = particle.lifetime > 0 ? particle.age / particle.lifetime : 1.0f;
        const glm::vec3 w = ps->WorldPosition(particle);
        // The view looks along -z, so the negated z is the distance ahead; what lies at or behind
        // the camera is dropped.
        const float d = -(view * glm::vec4(w, 1.0f)).z;
        if (d <= 0.0f) continue;
        quads.push_back({w, ps->SizeAtLife(particle, t), particle.rotation,
                         ps->ColorAtLife(particle, t) * tint, look, d});
      }
    }
    if (quads.empty()) continue;
    if (blend == ParticleBlend::Alpha) {
      // Adding light gives the same sum in any order, so additive particles skip the sort.
      std::sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.depth > b.depth; });
    }
    // Looked up once there is something to draw, and shared by both passes.
    if (!p) {
      p = Variant(GetProgram("Particle"), foldPass_ ? kFolded : 0u);
      if (!p || !Build(*p)) return;
    }
    std::vector<StreamVertex> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(quads.size() * 4);
    indices.reserve(quads.size() * 6);
    for (const Quad& q : quads) {
      const float a = glm::radians(q.rotation);
      // r and u run from the centre to the middles of two sides, turned in the plane facing the
      // camera. A size of 2 without rotation gives c = 1 and s = 0, so the corners are right and
      // up by one unit each way; at 90 degrees r becomes up and u becomes minus right.
      const float c = std::cos(a) * q.size * 0.5f;
      const float s = std::sin(a) * q.size * 0.5f;
      const glm::vec3 r = right * c + up * s;
      const glm::vec3 u = -right * s + up * c;
      const auto base = static_cast<std::uint32_t>(vertices.size());
      vertices.push_back({q.center - r - u, {0, 0}, q.color, q.look});
      vertices.push_back({q.center + r - u, {1, 0}, q.color, q.look});
      vertices.push_back({q.center + r + u, {1, 1}, q.color, q.look});
      vertices.push_back({q.center - r + u, {0, 1}, q.color, q.look});
      // Two triangles share the diagonal from the first corner to the third. The fourth quad
      // starts at vertex 12 and gets 12, 13, 14 and 12, 14, 15.
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    glUseProgram(p->id);
    glUniformMatrix4fv(p->Location("_VP"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    ApplyFold(*p);
    glUniform1f(p->Location("_Additive"), blend == ParticleBlend::Additive ? 1.0f : 0.0f);
    glEnable(GL_BLEND);
    if (blend == ParticleBlend::Alpha) {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      // The colour is added to the picture and the target's alpha stays as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    glDepthMask(GL_FALSE);
    // The vertex array comes first: the index upload below goes to whichever element buffer the
    // bound vertex array holds.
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

void GlRenderer::DrawScene(Camera& camera, RenderTexture* target) {
  const glm::mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
  Collect(camera, viewProjection);
  DrawSceneInto(camera, target, viewProjection);
}

// Draws the scene with a full-screen pass worked into the scene's own shaders, which saves drawing
// that pass over the whole picture afterwards. It returns false before drawing anything when that
// is not possible, and the caller then has to draw the scene and the pass separately. The lists
// are filled by then, but DrawScene fills them anew.
bool GlRenderer::DrawSceneFolded(Camera& camera, RenderTexture* target, const Material& pass) {
  Program* passProgram = GetProgram(pass.shader());
  if (!passProgram || passProgram->foldsInto.empty()) return false;
  const std::string& define = passProgram->foldsInto;
  if (target && target->depthBits() <= 0) return false;  // the scene needs a depth buffer to draw into
  const glm::mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
  Collect(camera, viewProjection);
  // Every shader that draws must know the pass, or the pass would miss part of the picture.
  auto knows = [&](const char* shader) {
    Program* p = GetProgram(shader);
    return p && p->Knows(define);
  };
  if (camera.clearFlags == CameraClearFlags::Skybox && !knows("Sky")) return false;
  for (const auto* list : {&opaque_, &transparent_}) {
    for (const Item& item : *list) {
      if (!item.program->Knows(define)) return false;
    }
  }
  for (ParticleSystem* ps : ParticleSystem::all()) {
    // Asks about every active system with particles, even one this camera's culling mask leaves
    // out, so it can refuse a fold that would have worked but does not accept one that would not.
    if (!ps->particles().empty() && ps->isActiveAndEnabled() && !knows("Particle")) return false;
  }
  foldPass_ = &pass;
  foldProgram_ = passProgram;
  foldTop_ = std::numeric_limits<float>::infinity();
  // The height above which the pass changes nothing, as the sum of the named values: 4 and 1.5
  // give 5.5. An object whose lowest point is at 6 then keeps its plain shader. With no names the
  // top stays infinite and everything takes part.
  if (!passProgram->foldsBelow.empty()) {
    foldTop_ = 0.0f;
    for (const std::string& name : passProgram->foldsBelow) {
      // The material's own value if it has one, else the pass program's default: the same
      // precedence as in ApplyFold.
      foldTop_ += pass.HasFloat(name) ? pass.GetFloat(name) : passProgram->defaults.GetFloat(name);
    }
  }
  DrawSceneInto(camera, target, viewProjection);
  // The pass belongs to the caller, so the pointer must not outlive this call; a later DrawScene
  // would also take it for an active fold.
  foldPass_ = nullptr;
  foldProgram_ = nullptr;
  return true;
}

void GlRenderer::DrawSceneInto(Camera& camera, RenderTexture* target, const glm::mat4& viewProjection) {
  for (auto* list : {&opaque_, &transparent_}) {
    // Set before any drawing, because the flag is a sort key and picks the variant in
    // DrawInstances.
    for (Item& item : *list) item.fogged = foldPass_ && item.lowest < foldTop_;
  }
  DrawShadows(camera);
  int w = 0, h = 0;
  // Smooth edges: draw into a multisampled twin and resolve. Only for a full clear, since a
  // multisampled buffer cannot be started from what the target already holds.
  const int samples = sceneSamples();
  const bool fullClear =
      camera.clearFlags == CameraClearFlags::Skybox || camera.clearFlags == CameraClearFlags::SolidColor;
  GpuTarget* resolveInto = nullptr;
  if (samples > 1 && fullClear) {
    GpuTarget* t = nullptr;
    if (target) {
      t = GetTarget(target);
    } else {
      if (!screenTwin_) screenTwin_ = std::make_unique<GpuTarget>();
      t = screenTwin_.get();
      // A resized screen needs multisampled buffers of the new size, so the old ones are let go
      // before the new size is stored.
      if (t->width != Screen::width() || t->height != Screen::height()) t->FreeMultisample();
      t->width = Screen::width();
      t->height = Screen::height();
    }
    if (BindMultisample(*t, samples)) {
      resolveInto = t;
      w = t->width;
      h = t->height;
    }
  }
  // On the screen at a render scale: drawn small, then stretched with bilinear filtering. Only
  // for a full clear, as the small buffer cannot start from what the screen holds.
  const float scale = sceneScale();
  // BindScaled comes last in the chain because it binds a framebuffer and sets w and h; it must
  // not run unless the other conditions hold. If it or BindMultisample fails, the target is bound
  // directly below.
  const bool scaled = !resolveInto && !target && fullClear && scale < 1.0f && BindScaled(scale, w, h);
  if (!resolveInto && !scaled) BindTarget(target, w, h);
  // The state is set in full here, since a pass, the interface or the shadow map may have run just
  // before.
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  const glm::vec4 bg = camera.backgroundColor;
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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
  // The order matters: opaque objects fill the depth buffer, the sky takes the pixels they left,
  // and transparent objects and particles blend over both.
  DrawInstances(false, viewProjection, &camera);
  if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky(camera);
  DrawTransparent(camera, viewProjection);
  DrawParticles(camera, viewProjection);
  if (resolveInto) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveInto->msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveInto->fbo);
    // The screen's depth format need not match the twin's: only colour goes there.
    const GLbitfield mask = GL_COLOR_BUFFER_BIT | (resolveInto->depth ? GL_DEPTH_BUFFER_BIT : 0);
    // Source and destination have the same size because a multisampled buffer cannot be stretched
    // while it is resolved, and GL_NEAREST because a blit with depth allows no other filter.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, mask, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveInto->fbo);
  }
  if (scaled) StretchScaledOntoScreen(w, h);
}

// The full-screen triangle of a pass (its vertices made in the shader), then depth as it was.
void GlRenderer::DrawFullScreenTriangle() {
  // A core profile draws nothing without a vertex array bound, even when the shader reads no
  // attributes.
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

// Brings the small picture in scaledScreen_, width by height pixels, to the screen's size. Both
// branches end with the screen bound and its full viewport set, which later drawing relies on.
void GlRenderer::StretchScaledOntoScreen(int width, int height) {
  if (!es_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledScreen_->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Colour only: a linear filter is not allowed for a blit that includes depth.
    glBlitFramebuffer(0, 0, width, height, 0, 0, Screen::width(), Screen::height(), GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width(), Screen::height());
  } else {
    // A browser's canvas may be multisampled, and WebGL blits onto none: a textured triangle.
    Program* p = GetProgram("Blit");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width(), Screen::height());
    if (p && Build(*p)) {
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      glDepthMask(GL_FALSE);
      glUseProgram(p->id);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, scaledScreen_->color);
      glUniform1i(p->Location("_MainTex"), 0);
      const auto fw = static_cast<float>(width), fh = static_cast<float>(height);
      // One texel's size, then the picture's: 640 x 360 gives 0.0015625, 0.00278, 640, 360.
      glUniform4f(p->Location("_MainTex_TexelSize"), 1.0f / fw, 1.0f / fh, fw, fh);
      DrawFullScreenTriangle();
    }
  }
  // Later cameras that keep the screen's depth find it cleared, not stale.
  glClear(GL_DEPTH_BUFFER_BIT);
}

// Draws `source` over the whole of `destination` through the material's shader, or as a plain copy
// without one. A null destination goes through BindTarget as the screen does elsewhere.
void GlRenderer::Blit(RenderTexture* source, RenderTexture* destination, const Material* material) {
  Program* p = GetProgram(material ? material->shader() : "Blit");
  if (!p || !Build(*p)) return;
  GLuint sourceTexture = whiteTexture_;
  if (source) {
    GpuTarget* s = GetTarget(source);
    sourceTexture = s->color;
  }
  // White reads as depth 1, the far plane, so a pass that asks for depth where there is none sees
  // everything as far away.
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
  // Without a source the destination's size is used, so the division below still has a real size
  // to work with.
  const float sw = static_cast<float>(source ? source->width() : w);
  const float sh = static_cast<float>(source ? source->height() : h);
  glUniform4f(p->Location("_MainTex_TexelSize"), 1.0f / sw, 1.0f / sh, sw, sh);
  ApplyMaterial(*p, material, 2);
  DrawFullScreenTriangle();
}

// Draws the interface's batches in the order given, each over the ones before, without a depth
// test. Positions are pixels of the bound target with the origin at the bottom left; its size
// comes from BindTarget rather than from the arguments.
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
  // Bound once for the whole loop, so nothing called inside it may leave another vertex array or
  // array buffer bound, or the uploads would go astray.
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
  std::vector<StreamVertex> vertices;
  std::vector<std::uint32_t> indices;
  for (const OverlayBatch& b : batches) {
    if (b.vertices.empty() || b.indices.empty()) continue;
    Program* p = GetProgram(b.material ? b.material->shader() : "UI");
    if (!p || !Build(*p)) continue;
    vertices.clear();
    indices.clear();
    for (const auto& v : b.vertices) vertices.push_back({v.position, v.uv, v.color, 0.0f});
    for (auto i : b.indices) {
      // An index past the last vertex would make the GPU read outside the buffer.
      if (i < vertices.size()) indices.push_back(i);
    }
    glUseProgram(p->id);
    glUniformMatrix4fv(p->Location("_Projection"), 1, GL_FALSE, glm::value_ptr(projection));
    ApplyMaterial(*p, b.material.get(), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, GetTexture(b.texture.get()));
    // After the upload: a picture from a file knows whether it is coverage once decoded.
    const bool coverage = b.alphaIsCoverage || (b.texture && b.texture->coverage());
    glUniform1f(p->Location("_Coverage"), coverage ? 1.0f : 0.0f);
    glUniform1i(p->Location("_MainTex"), 0);
    // z and w are the clip's width and height. A rectangle without area means no clipping, and the
    // scissor is then turned off because the batch before may have left it on.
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
  // A scissor left on would also limit the next glClear.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

// Copies width by height pixels from the bottom-left corner, four bytes each with the bottom row
// first: 100 x 50 fills 20000 bytes. glReadPixels waits until the GPU has finished drawing, so it
// is slow in the middle of a frame.
bool GlRenderer::ReadPixels(RenderTexture* source, int width, int height, std::vector<std::uint8_t>& out) {
  BindFramebufferOf(source, width, height);
  out.assign(static_cast<std::size_t>(width) * height * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // An error left over from an earlier GL call makes this false as well.
  return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
