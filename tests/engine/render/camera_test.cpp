/*
 * Checks the camera's matrices, its conversions between world and screen points, and how cameras
 * are listed. Each test places cameras in the fixture's scene and compares results with values
 * that can be worked out by hand. World space has +z forward at zero rotation, while view space
 * looks down -z, so a point 10 units ahead has view z of -10. Screen points are in pixels, with y
 * growing upwards.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/screen.h"
#include "support/test_world.h"

namespace {

using CameraMatrices = testing_support::TestWorld;

// The camera belongs to its scene object, so the returned reference is valid only while that
// object exists.
engine::Camera& MakeCamera(const glm::vec3& position, const glm::vec3& euler) {
  auto& o = engine::CreateObject("Camera");
  o.transform().SetPosition(position);
  o.transform().SetEulerAngles(euler);
  return o.AddComponent<engine::Camera>();
}

TEST_F(CameraMatrices, ViewLooksDownGlMinusZAlongTheCameraForward) {
  struct Case {
    glm::vec3 euler;
    glm::vec3 worldOffset;  // a point in front of the camera, in world terms
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 10}},     // forward is +z
      {{0, 90, 0}, {10, 0, 0}},    // turned right: forward is +x
      {{90, 0, 0}, {0, -10, 0}},   // pitched down: forward is -y
      {{0, 180, 0}, {0, 0, -10}},  // turned round
  };
  for (const auto& c : cases) {
    auto& cam = MakeCamera({1, 2, 3}, c.euler);
    // Each offset lies 10 units along the camera's forward axis, so every case must give (0, 0,
    // -10) whatever the rotation. The camera stands away from the origin so that a wrong
    // translation shows too.
    const glm::vec4 view = cam.worldToCameraMatrix() * glm::vec4(glm::vec3(1, 2, 3) + c.worldOffset, 1);
    EXPECT_NEAR(view.x, 0, 1e-4);
    EXPECT_NEAR(view.y, 0, 1e-4);
    EXPECT_NEAR(view.z, -10, 1e-4) << "euler " << c.euler.x << "," << c.euler.y;
  }
}

TEST_F(CameraMatrices, RightStaysRightAndUpStaysUp) {
  auto& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  const glm::vec3 right = cam.WorldToScreenPoint({1, 0, 10});
  const glm::vec3 up = cam.WorldToScreenPoint({0, 1, 10});
  EXPECT_GT(right.x, engine::Screen::width() / 2.0f);
  // The point is moved sideways only, so it must stay at mid-height.
  EXPECT_NEAR(right.y, engine::Screen::height() / 2.0f, 1e-3);
  EXPECT_GT(up.y, engine::Screen::height() / 2.0f);
}

TEST_F(CameraMatrices, ScreenPointsRoundTrip) {
  for (bool ortho : {false, true}) {
    auto& cam = MakeCamera({3, 4, -5}, {20, 30, 0});
    cam.orthographic = ortho;
    const glm::vec3 world(4, 2, 7);
    const glm::vec3 screen = cam.WorldToScreenPoint(world);
    // The z of the screen point carries the depth; x and y alone would only give a line through
    // the scene.
    const glm::vec3 back = cam.ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::length(back - world), 0, 1e-3) << (ortho ? "orthographic" : "perspective");
  }
}

TEST_F(CameraMatrices, ProjectionFollowsFieldOfViewAspectAndTarget) {
  auto& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam.fieldOfView = 90;
  // The test screen is 540 by 960, so the aspect is width over height, 0.5625.
  EXPECT_NEAR(cam.aspect(), 540.0f / 960.0f, 1e-6);
  // With a 90 degree vertical view, a point at 45 degrees up lands on the top edge.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 10, 10}).y, 960, 1e-2);

  // A target texture takes the place of the screen: 200 / 100 gives an aspect of 2, and pixels now
  // count within the texture.
  cam.targetTexture = std::make_shared<engine::RenderTexture>(200, 100);
  EXPECT_NEAR(cam.aspect(), 2.0f, 1e-6);
  EXPECT_EQ(cam.pixelWidth(), 200);

  cam.orthographic = true;
  cam.orthographicSize = 5;
  // orthographicSize is half the view height, so y = 5 is the top edge, pixel 100. Half the width
  // is 5 x 2 = 10, so x = 10 is the right edge, pixel 200.
  const glm::vec3 top = cam.WorldToScreenPoint({0, 5, 10});
  EXPECT_NEAR(top.y, 100, 1e-3);
  EXPECT_NEAR(cam.WorldToScreenPoint({10, 0, 10}).x, 200, 1e-3) << "half width = size x aspect";
}

TEST_F(CameraMatrices, ParentScaleDoesNotSquashTheView) {
  auto& parent = engine::CreateObject("Rig");
  parent.transform().SetLocalScale({2, 3, 4});
  auto& child = parent.CreateChild("Camera");
  auto& cam = child.AddComponent<engine::Camera>();
  // If the parent's z scale of 4 entered the view matrix, the result would be -10 / 4 = -2.5.
  const glm::vec4 v = cam.worldToCameraMatrix() * glm::vec4(0, 0, 10, 1);
  EXPECT_NEAR(v.z, -10, 1e-4);
}

TEST_F(CameraMatrices, EnabledCamerasAreListedAndMainIsFoundByTag) {
  auto& a = MakeCamera({0, 0, 0}, {0, 0, 0});
  auto& b = MakeCamera({0, 0, 0}, {0, 0, 0});
  b.sceneObject().SetTag("MainCamera");
  EXPECT_EQ(engine::Camera::allCameras().size(), 2u);
  EXPECT_EQ(engine::Camera::main(), &b);
  // Disabling the tagged camera leaves no main one: the untagged camera is still enabled but does
  // not step in.
  b.SetEnabled(false);
  EXPECT_EQ(engine::Camera::allCameras().size(), 1u);
  EXPECT_EQ(engine::Camera::main(), nullptr);
  // The other camera still exists but is disabled, so the list ends up empty.
  engine::DestroyImmediate(&a.sceneObject());
  EXPECT_TRUE(engine::Camera::allCameras().empty());
}

}  // namespace
