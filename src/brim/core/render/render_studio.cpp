/*
 * Builds small preview stages, each with its own camera rig, and draws the models placed there
 * into a texture. Create assembles the objects and lists the studio; AddSceneObject fills the
 * container, and StartCamera switches drawing on and returns the texture. The setters only store
 * numbers, which AdjustCamera applies to the rig when the camera starts and on each update.
 * OnDestroy takes the studio off the shared list again.
 */
#include "brim/core/render/render_studio.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/core/world.h"
#include "engine/render/layer_mask.h"

namespace Brim::Core {

std::vector<RenderStudio*>* RenderStudio::list = nullptr;

namespace {
// The vector lives in this function and `list` only points to it. The static initialiser registers
// the reset once, on the first call.
std::vector<RenderStudio*>& StudioList() {
  static std::vector<RenderStudio*> storage;
  static const bool registered = [] {
    engine::StaticResets::Add(&RenderStudio::list, [] {
      storage.clear();
      RenderStudio::list = nullptr;
    });
    return true;
  }();
  (void)registered;
  // Set on each call, because a reset nulls the pointer while the vector itself lives on.
  RenderStudio::list = &storage;
  return storage;
}
}  // namespace

// The render texture is not among the described fields; Create supplies it.
void RenderStudio::Describe(engine::TypeBuilder& t) {
  t.Name("Brim.Core.RenderStudio");
  t.Field("label", &RenderStudio::label);
  t.Field("renderCamera", &RenderStudio::renderCamera);
  t.Field("outerAxis", &RenderStudio::outerAxis);
  t.Field("innerAxis", &RenderStudio::innerAxis);
  t.Field("container", &RenderStudio::container);
  t.Field("angleH", &RenderStudio::angleH);
  t.Field("angleV", &RenderStudio::angleV);
  t.Field("distance", &RenderStudio::distance);
  t.Field("turnSpeed", &RenderStudio::turnSpeed);
  t.Field("fieldOfView", &RenderStudio::fieldOfView);
  t.Field("containerPosition", &RenderStudio::containerPosition);
}

RenderStudio* RenderStudio::Create(const std::string& name, engine::RenderTexturePtr rt) {
  engine::SceneObject& root = engine::CreateObject("RenderStudio");
  auto& studio = root.AddComponent<RenderStudio>();
  // The camera hangs on the inner axis, under the outer one, while the container sits beside them.
  // Turning the outer axis therefore swings the camera and leaves the models still.
  engine::SceneObject& outer = root.CreateChild("outerAxis");
  engine::SceneObject& inner = outer.CreateChild("innerAxis");
  engine::SceneObject& box = root.CreateChild("container");
  auto& camera = inner.AddComponent<engine::Camera>();
  // Previews are shown over interface panels: clear to transparent, not to the sky.
  camera.clearFlags = engine::CameraClearFlags::SolidColor;
  camera.backgroundColor = {0.0f, 0.0f, 0.0f, 0.0f};
  studio.outerAxis = &outer;
  studio.innerAxis = &inner;
  studio.container = &box;
  studio.renderCamera = &camera;

  auto& studios = StudioList();
  // The count is read before this studio is added: with none listed x is 0, with two listed it is
  // 2000.
  root.transform().SetPosition({1000.0f * static_cast<float>(studios.size()), -1000.0f, 0.0f});
  studios.push_back(&studio);

  // The camera stays off until StartCamera has given it a target.
  camera.SetEnabled(false);
  root.SetName("RenderStudio - " + name);
  studio.label = name;
  // A texture passed in is used as it is; without one the studio makes its own of 1000 by 1000.
  studio.renderTexture = rt ? std::move(rt) : std::make_shared<engine::RenderTexture>(1000, 1000, 32);
  return &studio;
}

RenderStudio* RenderStudio::GetStudio(const std::string& label) {
  if (!list) return nullptr;
  for (RenderStudio* s : *list) {
    // Dead studios are skipped, and when labels repeat the earliest listed match wins.
    if (s->alive() && s->label == label) return s;
  }
  return nullptr;
}

void RenderStudio::SetAngle(float h, float v) {
  angleH = h;
  angleV = v;
}
void RenderStudio::SetDistance(float d) { distance = d; }
void RenderStudio::SetContainerPosition(const glm::vec3& position) { containerPosition = position; }
void RenderStudio::SetTurnSpeed(float speed) { turnSpeed = speed; }
void RenderStudio::SetFieldOfView(float fov) { fieldOfView = fov; }

void RenderStudio::AddTo(engine::SceneObject& client) { sceneObject().SetParent(&client); }

void RenderStudio::SetLayer(const std::string& layer) {
  if (!renderCamera) return;
  const int index = engine::LayerMask::NameToLayer(layer);
  if (index < 0) {
    engine::Log::Warning("RenderStudio '" + label + "': no layer named '" + layer + "'");
    // An unknown layer leaves an empty mask, so the camera draws no layer instead of keeping its
    // former one.
    renderCamera->cullingMask = 0;
    return;
  }
  // The mask holds a single bit and replaces the old one: index 5 gives 32.
  renderCamera->cullingMask = 1u << index;
}

void RenderStudio::AddSceneObject(engine::SceneObject& go, const glm::vec3& position,
                                  const glm::vec3& rotation) {
  if (!container) return;
  go.SetParent(container.get(), false);
  // The pose is set after parenting, so it is relative to the container.
  go.transform().SetLocalPosition(position);
  go.transform().SetLocalEulerAngles(rotation);
}

void RenderStudio::AddSceneObject(engine::SceneObject& go) {
  AddSceneObject(go, glm::vec3(0.0f), glm::vec3(0.0f));
}

engine::RenderTexturePtr RenderStudio::StartCamera() {
  if (!renderCamera) return renderTexture;
  // The target is set before the camera is enabled, so it does not draw to the screen in between.
  renderCamera->targetTexture = renderTexture;
  renderCamera->SetEnabled(true);
  // Applies the stored angles and distance at once, so the first picture does not show an old
  // pose. It also advances the turn by one step.
  AdjustCamera();
  return renderTexture;
}

void RenderStudio::StopCamera() {
  // The texture and its binding stay, so StartCamera can resume with the same image.
  if (renderCamera) renderCamera->SetEnabled(false);
}

void RenderStudio::ClearModels() {
  if (!container) return;
  const auto& children = container->children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    engine::Log::Info("model count " + std::to_string(i));
    engine::Destroy(children[i].get());
  }
}

void RenderStudio::AdjustCamera() {
  if (outerAxis) outerAxis->transform().SetLocalEulerAngles({angleV, angleH, 0.0f});
  // The sign is flipped: a distance of 5 puts the camera at z = -5, and the default of -1 puts it
  // at z = 1.
  if (innerAxis) innerAxis->transform().SetLocalPosition({0.0f, 0.0f, -distance});
  if (renderCamera) renderCamera->fieldOfView = fieldOfView;
  if (container) {
    container->transform().SetLocalPosition(containerPosition);
    if (turnSpeed != 0.0f) {
      const float yaw = container->transform().localEulerAngles().y;
      // turnSpeed is added per call, not per second: a value of 2 adds 120 over 60 calls. Any
      // pitch or roll on the container is set to zero.
      container->transform().SetLocalEulerAngles({0.0f, yaw + turnSpeed, 0.0f});
    }
  }
}

// Runs whether or not the camera is started, so a stopped studio keeps turning its container.
void RenderStudio::OnUpdate() { AdjustCamera(); }

void RenderStudio::OnDestroy() {
  // The list holds plain pointers, so this one must go before the object does. The list is null
  // after a static reset.
  if (list) list->erase(std::remove(list->begin(), list->end(), this), list->end());
  renderTexture.reset();
}

}  // namespace Brim::Core
