#pragma once
// The stage in a test world (header-only, for the game's tests): the real stage template with real
// physics, animation and tweens, a straight test road in place of the course's segments, a system
// object with the input manager fed by scripted touches, and stand-in screen handlers that record
// what the stage asks of them.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brim/core/ui/ui_types.h"
#include "engine/anim/anim_assets.h"
#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/audio/register.h"
#include "engine/content/content_types.h"
#include "engine/content/mesh_gen.h"
#include "engine/content/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/register.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/register.h"
#include "engine/spline/spline_mesh.h"
#include "game/camera/camera_view.h"
#include "game/course/road_controller.h"
#include "game/course/road_direction.h"
#include "game/course/road_level.h"
#include "game/flow/player_view.h"
#include "game/flow/stage_factory.h"
#include "game/flow/stage_view.h"
#include "game/game_registry.h"
#include "game/gui/gui_name.h"
#include "game/rider/unicycle.h"
#include "game/rider/wheel.h"
#include "game/type_registration.h"
#include "kestrel/gsystem_base.h"
#include "kestrel/gui/gui_handler_base.h"
#include "kestrel/gui/gui_manager_base.h"
#include "kestrel/input/input_manager.h"
#include "sdk/analytics.h"
#include "support/test_world.h"

namespace stage_testing {

using Kestrel::GUI::GUIParameter;

// A screen handler without a panel: shows and hides at once and remembers every call.
class RecordingHandler : public Kestrel::GUI::GUIHandlerBase {
 public:
  struct Call {
    bool show;
    GUIParameter parameter;
  };
  std::vector<Call> calls;

  bool Show(const GUIParameter& parameter) override {
    calls.push_back({true, parameter});
    status = Kestrel::GUI::GUIStatus::Showed;
    return true;
  }
  void Hide(const GUIParameter& parameter) override {
    calls.push_back({false, parameter});
    status = Kestrel::GUI::GUIStatus::Hidden;
  }
  int Count(bool show) const {
    int n = 0;
    for (const auto& c : calls) n += c.show == show ? 1 : 0;
    return n;
  }
};

struct AnalyticsReport {
  std::string kind;  // "started", "finished", "finished-complete"
  std::string level;
  std::int32_t score = 0;
  bool complete = false;
};

class RecordingAnalytics : public sdk::AnalyticsService {
 public:
  explicit RecordingAnalytics(std::vector<AnalyticsReport>* out) : out_(out) {}
  void GameStarted(const std::string& levelNumber) override {
    out_->push_back({"started", levelNumber, 0, false});
  }
  void GameFinished(std::int32_t score) override { out_->push_back({"finished", "", score, true}); }
  void GameFinished(bool levelComplete, std::int32_t score, const sdk::Dictionary&) override {
    out_->push_back({"finished-complete", "", score, levelComplete});
  }

 private:
  std::vector<AnalyticsReport>* out_;
};

// A straight road along +z: a "Road" surface with its direction, railings on both sides, and the
// finish module `finishZ` ahead of the root.
// A box that draws (the renderer is inert in worlds without GL).
inline void Draw(engine::SceneObject& o, const glm::vec3& size, const char* material) {
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.mesh = std::make_shared<engine::Mesh>(engine::meshes::Box(size));
  r.material = engine::Resources::LoadMaterial(material);
}

struct StraightRoad {
  engine::SceneObject* root = nullptr;
  RoadLevel* level = nullptr;
  engine::SceneObject* surface = nullptr;
  engine::SceneObject* railLeft = nullptr;
};

inline StraightRoad MakeStraightRoad(const glm::vec3& at, float length = 420.0f, float finishZ = 400.0f,
                                     float width = 8.0f) {
  StraightRoad r;
  r.root = &engine::CreateObject("TestRoad");
  r.root->transform().SetPosition(at);
  auto& finish = engine::CreateObject("RoadModuleFinish");
  finish.transform().SetParent(&r.root->transform(), false);
  finish.transform().SetLocalPosition({0, 0, finishZ});
  r.surface = &engine::CreateObject("Surface");
  r.surface->SetTag("Road");
  r.surface->transform().SetParent(&r.root->transform(), false);
  r.surface->transform().SetLocalPosition({0, -0.5f, length / 2 - 10});
  r.surface->AddComponent<engine::BoxCollider>().size = {width, 1, length};
  Draw(*r.surface, {width, 1, length}, "Materials/Course/Road");
  r.surface->AddComponent<RoadDirection>();
  for (int side = -1; side <= 1; side += 2) {
    auto& rail = engine::CreateObject(side < 0 ? "RailLeft" : "RailRight");
    rail.transform().SetParent(&r.root->transform(), false);
    rail.transform().SetLocalPosition({side * (width / 2 + 0.2f), 0.5f, length / 2 - 10});
    rail.AddComponent<engine::BoxCollider>().size = {0.4f, 1, length};
    Draw(rail, {0.4f, 1, length}, "Materials/Course/Railing");
    if (side < 0) r.railLeft = &rail;
  }
  r.level = &r.root->AddComponent<RoadLevel>();
  r.level->RoadModuleFinish = &finish;
  return r;
}

// The game's own list: tests load content against exactly the types the game registers.
inline void RegisterEverything() { skywheel::RegisterAllTypes(); }

// Lays the stage systems into an engine; the base for world fixtures (with or without GL).
template <class Base>
class StageWorldOf : public Base {
 protected:
  static constexpr int kHandlers = 4;

  void ConfigureEngine(engine::Engine& e) override {
    Base::ConfigureEngine(e);
    engine::GetInputSystem();
    if (!e.template GetSystem<engine::PhysicsSystem>()) e.template AddSystem<engine::PhysicsSystem>();
    if (!e.template GetSystem<engine::TweenSystem>()) e.template AddSystem<engine::TweenSystem>();
    if (!e.template GetSystem<engine::AnimationSystem>()) e.template AddSystem<engine::AnimationSystem>();
    RegisterEverything();
  }

  void SetUp() override {
    Base::SetUp();
    if (::testing::Test::IsSkipped()) return;
    sdk::Analytics::Install(std::make_unique<RecordingAnalytics>(&reports));
    this->engine().scenes().Register("Stage", [](engine::Scene&) {});
    this->engine().scenes().LoadNow("Stage");
    BuildSystemObject();
    BuildGui();
  }

  void BuildSystemObject() {
    auto& o = engine::CreateObject("GSystem");
    input = &o.AddComponent<Kestrel::InputManager>();
    input->Init();
    o.AddComponent<GSystem>().inputManager = input;
  }

  void BuildGui() {
    auto& root = engine::CreateObject("GUIRoot");
    gui = &root.AddComponent<Kestrel::GUI::GUIManagerBase>();
    for (int i = 0; i < kHandlers; ++i) {
      auto& h = engine::CreateObject("Handler" + std::to_string(i));
      h.transform().SetParent(&root.transform(), false);
      handlers[i] = &h.AddComponent<RecordingHandler>();
      gui->listHandler.emplace_back(handlers[i]);
    }
  }

  // The stage from its template, on a straight road of our own (whatever the controller laid is
  // removed), the rider standing still at the road's start.
  void CreateStage(float finishZ = 400.0f) {
    stage = &StageFactory::CreateStageView();
    road = MakeStraightRoad({0, 0, 0}, finishZ + 20.0f, finishZ);
    auto* rc = RoadController::Instance.get();
    if (rc) {
      for (RoadLevel* r : {rc->road1.get(), rc->road2.get()}) {
        if (r) engine::DestroyImmediate(&r->sceneObject());
      }
      rc->road1 = road.level;
      rc->road2 = nullptr;
      rc->revivePoint = nullptr;
    }
    player = PlayerView::Instance.get();
    unicycle = Unicycle::Instance.get();
    camera = CameraView::Instance.get();
    body = unicycle ? unicycle->wheelRigidBody.get() : nullptr;
    PlaceRider({0, 0.7f, 5});
  }

  void PlaceRider(const glm::vec3& p, float yaw = 0.0f) {
    unicycle->transform().SetPositionAndRotation(p, glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    body->SetVelocity(glm::vec3(0.0f));
  }

  // Holds the rider still in the air without a road under him (for drive tests on the spot).
  void HoldRider() { body->SetKinematic(true); }

  void Play(const std::vector<engine::ScriptedTouches::Frame>& frames) {
    auto& script = engine::GetInputSystem().script();
    for (const auto& f : frames) script.Push(f);
    this->StepFrames(static_cast<int>(frames.size()));
  }

  RecordingHandler& handler(int index) { return *handlers[index]; }

  Kestrel::InputManager* input = nullptr;
  Kestrel::GUI::GUIManagerBase* gui = nullptr;
  RecordingHandler* handlers[kHandlers] = {};
  std::vector<AnalyticsReport> reports;
  StageView* stage = nullptr;
  PlayerView* player = nullptr;
  Unicycle* unicycle = nullptr;
  CameraView* camera = nullptr;
  engine::RigidBody* body = nullptr;
  StraightRoad road;
};

using StageWorld = StageWorldOf<testing_support::TestWorld>;

}  // namespace stage_testing
