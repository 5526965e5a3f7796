// Shifting the world's origin: what moves (roots, the children of groups), what stays (groups,
// interface trees), and who is told.
#include "engine/core/world_shift.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

using engine::SceneObject;
using glm::vec3;

// Stands for an interface rectangle: laid out on screen, not in the world.
class OnScreen : public engine::Component {
 public:
  bool placedOnScreen() const override { return true; }
};

// Keeps a world position of its own, as an effect's particles do.
class Marker : public engine::Behaviour {
 public:
  vec3 at{0.0f};
  void OnWorldShift(const vec3& delta) override { at += delta; }
};

using WorldShiftWorld = testing_support::TestWorld;

TEST_F(WorldShiftWorld, RootsAndTheChildrenOfGroupsMoveWhileGroupsAndTheInterfaceStay) {
  // stage (group) -> roads (group) -> road at 500 with a coin; stage -> rider; a prop as a root;
  // an interface root; and a group that holds an interface panel beside a world object.
  SceneObject& stage = scene().CreateObject("Stage");
  stage.AddComponent<engine::WorldGroup>();
  SceneObject& roads = stage.CreateChild("Roads");
  roads.AddComponent<engine::WorldGroup>();
  SceneObject& road = roads.CreateChild("Road");
  road.transform().SetPosition({0, 20, 500});
  SceneObject& coin = road.CreateChild("Coin");
  coin.transform().SetLocalPosition({1, 1, 40});
  SceneObject& rider = stage.CreateChild("Rider");
  rider.transform().SetPosition({2, 21, 530});
  SceneObject& prop = scene().CreateObject("Prop");
  prop.transform().SetPosition({-30, 0, 700});
  SceneObject& gui = scene().CreateObject("Gui");
  gui.CreateChild("Panel").AddComponent<OnScreen>();
  gui.transform().SetPosition({0, 960, 0});
  SceneObject& mixed = scene().CreateObject("Cache");
  mixed.AddComponent<engine::WorldGroup>();
  SceneObject& panel = mixed.CreateChild("Panel");
  panel.AddComponent<OnScreen>();
  SceneObject& view = mixed.CreateChild("View");
  view.transform().SetPosition({0, 0, 600});
  auto& marker = rider.AddComponent<Marker>();
  marker.at = {5, 5, 5};
  SceneObject& off = scene().CreateObject("Off");
  auto& sleeping = off.AddComponent<Marker>();
  off.SetActive(false);
  const auto riderStamp = rider.transform().changeStamp();

  const vec3 delta{0, -20, -500};
  engine().ShiftWorld(delta);
  engine().ShiftWorld({0, 0, -0.5f});

  EXPECT_EQ(road.transform().position(), vec3(0, 0, -0.5f));
  EXPECT_EQ(road.transform().localPosition(), vec3(0, 0, -0.5f));  // the groups took none of it
  EXPECT_EQ(coin.transform().position(), vec3(1, 1, 39.5f));
  EXPECT_EQ(coin.transform().localPosition(), vec3(1, 1, 40));
  EXPECT_EQ(rider.transform().position(), vec3(2, 1, 29.5f));
  EXPECT_EQ(prop.transform().position(), vec3(-30, -20, 199.5f));
  EXPECT_EQ(view.transform().position(), vec3(0, -20, 99.5f));
  for (SceneObject* group : {&stage, &roads, &mixed}) EXPECT_EQ(group->transform().position(), vec3(0.0f));
  EXPECT_EQ(gui.transform().position(), vec3(0, 960, 0));
  EXPECT_EQ(panel.transform().position(), vec3(0.0f));
  // Told, awake or not; the move does not count as a move of the transforms.
  EXPECT_EQ(marker.at, vec3(5, -15, -495.5f));
  EXPECT_EQ(sleeping.at, vec3(0, -20, -500.5f));
  EXPECT_EQ(rider.transform().changeStamp(), riderStamp);
  EXPECT_EQ(engine().worldOffset(), glm::dvec3(0, -20, -500.5));
}

}  // namespace
