#pragma once
// A small stage far below the world with its own camera on a two-axis rig: the models put into
// it are rendered into a render texture every frame while it is started (turning previews for
// interface images). Each studio gets its own spot, 1000 units apart. A view, so a presenter can
// own it and Dispose() removes it.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "brim/core/ui/model.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"

namespace Brim::Core {

class RenderStudio : public AbstractView {
 public:
  static void Describe(engine::TypeBuilder& t);

  // Every live studio, in creation order; null until the first studio.
  static std::vector<RenderStudio*>* list;

  std::string label;
  engine::Ref<engine::Camera> renderCamera;
  engine::Ref<engine::SceneObject> outerAxis;
  engine::Ref<engine::SceneObject> innerAxis;
  engine::Ref<engine::SceneObject> container;
  engine::RenderTexturePtr renderTexture;
  float angleH = 0.0f;
  float angleV = 0.0f;
  float distance = -1.0f;
  float turnSpeed = 0.0f;
  float fieldOfView = 45.0f;
  glm::vec3 containerPosition{0.0f};

  static RenderStudio* Create(const std::string& name, engine::RenderTexturePtr rt = nullptr);
  static RenderStudio* GetStudio(const std::string& label);

  void SetAngle(float angleH, float angleV);
  void SetDistance(float distance);
  void SetContainerPosition(const glm::vec3& position);
  void SetTurnSpeed(float turnSpeed);
  void SetFieldOfView(float fieldOfView);
  void AddTo(engine::SceneObject& client);
  void SetLayer(const std::string& layer);
  void AddSceneObject(engine::SceneObject& go, const glm::vec3& position, const glm::vec3& rotation);
  void AddSceneObject(engine::SceneObject& go);
  engine::RenderTexturePtr StartCamera();
  void StopCamera();
  void ClearModels();

  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void AdjustCamera();
};

}  // namespace Brim::Core
