/*
 * Builds a single shared canvas from a template and keeps it, its camera and an optional
 * background in static references. InstantiateTemplate runs SetUpCanvas when no live canvas is
 * held, so the first screen or element load triggers the build and later ones reuse it. The
 * getters read those references and fall back to null, zero or one when nothing is built. Reset2D
 * tears the canvas down, and the next load builds a new one.
 */
#include "brim/core/ui/screen_loader.h"

#include "engine/core/static_reset.h"
#include "engine/core/world.h"

namespace Brim::Core::UI {

float ScreenLoader::maxAspectRatio = LimitedCanvas::kDefaultMaxAspectRatio;
engine::Ref<LimitedCanvas> ScreenLoader::limitedCanvas;
engine::Ref<engine::SceneObject> ScreenLoader::background;
engine::Ref<engine::Camera> ScreenLoader::camera;

namespace {
// The initialiser runs for its side effect: it hooks ResetStatics into the engine's static resets,
// keyed by the address of limitedCanvas.
const bool registered = [] {
  engine::StaticResets::Add(&ScreenLoader::limitedCanvas, [] { ScreenLoader::ResetStatics(); });
  return true;
}();
}  // namespace

// Drops the references without destroying the objects, and puts the aspect limit back to its
// default; Reset2D destroys the objects but keeps the limit.
void ScreenLoader::ResetStatics() {
  (void)registered;
  maxAspectRatio = LimitedCanvas::kDefaultMaxAspectRatio;
  limitedCanvas.reset();
  background.reset();
  camera.reset();
}

void ScreenLoader::SetUpCanvas() {
  const engine::SceneObject* prototype = engine::Resources::LoadTemplate(kCanvasTemplate);
  if (!prototype) throw ToolkitError("Create a canvas prefab here: Resources/RereVuduzezu/Canvas.prefab");
  engine::SceneObject& instance = engine::Instantiate(*prototype);
  auto& limited = instance.AddComponent<LimitedCanvas>();
  // The limit is read here only, so a later SetMaxAspectRatio takes effect at the next build.
  limited.SetMaxAspectRatio(maxAspectRatio);
  limitedCanvas = &limited;

  // A camera already in the template is preferred; one is added as a child only when none is
  // found.
  engine::Camera* cam = instance.GetComponentInChildren<engine::Camera>(true);
  if (!cam) {
    engine::SceneObject& camObject = instance.CreateChild("Camera");
    cam = &camObject.AddComponent<engine::Camera>();
  }
  cam->clearFlags = engine::CameraClearFlags::SolidColor;
  camera = cam;

  // The background is optional: look before loading, so its absence is not reported as an error.
  const bool hasBackground = engine::Resources::Locate(kBackgroundTemplate, {".json"}).has_value();
  if (const engine::SceneObject* back =
          hasBackground ? engine::Resources::LoadTemplate(kBackgroundTemplate) : nullptr) {
    engine::SceneObject& b = engine::Instantiate(*back);
    background = &b;
    limited.Insert(b, 1);
  }
}

engine::SceneObject& ScreenLoader::InstantiateTemplate(const std::string& path,
                                                       const std::string& missingMessage) {
  // The canvas comes first, even for an off-canvas element, because Load inserts into
  // limitedCanvas straight after this returns. A missing template therefore throws with the canvas
  // already built.
  if (!limitedCanvas) SetUpCanvas();
  const engine::SceneObject* prototype = path.empty() ? nullptr : engine::Resources::LoadTemplate(path);
  if (!prototype) throw ToolkitError(missingMessage);
  return engine::Instantiate(*prototype);
}

void ScreenLoader::Reset2D() {
  if (LimitedCanvas* c = limitedCanvas.get()) engine::Destroy(&c->sceneObject());
  if (engine::SceneObject* b = background.get()) engine::Destroy(b);
  limitedCanvas.reset();
  background.reset();
  camera.reset();
}

engine::Canvas* ScreenLoader::GetCanvas() {
  LimitedCanvas* c = limitedCanvas.get();
  return c ? c->GetComponent<engine::Canvas>() : nullptr;
}

void ScreenLoader::SetCameraBackgroundColor(const glm::vec4& color) {
  if (engine::Camera* c = camera.get()) c->backgroundColor = color;
}

// Zero means there is no canvas or it has no scaler, so check before dividing by it.
glm::vec2 ScreenLoader::CanvasRefRez() {
  engine::Canvas* c = GetCanvas();
  const auto* scaler = c ? c->GetComponent<engine::CanvasScaler>() : nullptr;
  return scaler ? scaler->referenceResolution : glm::vec2(0.0f);
}

glm::vec2 ScreenLoader::CanvasSize() {
  LimitedCanvas* c = limitedCanvas.get();
  engine::RectTransform* r = c ? c->canvasRect.get() : nullptr;
  return r ? r->rect().size : glm::vec2(0.0f);
}

// The fallback is one, not zero, so multiplying by it changes nothing.
glm::vec3 ScreenLoader::CanvasScale() {
  engine::Canvas* c = GetCanvas();
  return c ? glm::vec3(c->scaleFactor()) : glm::vec3(1.0f);
}

}  // namespace Brim::Core::UI
