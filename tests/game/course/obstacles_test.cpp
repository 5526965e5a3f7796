// Obstacle drivers and hit volumes, sliding blocks, bobbing props and the random course.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "course_world.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/haptics.h"
#include "engine/math/euler.h"
#include "game/course/course_script.h"
#include "game/course/cube_move.h"
#include "game/course/floating_object.h"
#include "game/course/hammer13001.h"
#include "game/course/obstacle.h"
#include "game/course/obstacle_hammer.h"
#include "game/course/obstacle_spikey.h"
#include "game/course/obstacle_spikey3000.h"
#include "game/course/obstacle_swing_mace.h"
#include "game/course/swing_mace2003.h"
#include "game/settings/buzz.h"
#include "game/settings/sound_settings.h"

namespace {

using course_testing::CourseWorld;
using engine::SceneObject;

// Builds the two halves of an obstacle separately: drivers that start an animator after a delay,
// and trigger volumes that react to a touch. Tests that loop over cases call TearDown and SetUp
// themselves, so each case starts from a new world instead of inheriting objects, sound counts and
// clock from the last.
class Obstacles : public CourseWorld {
 protected:
  // The driver's fields are filled in after AddComponent returns, so a driver must not read
  // animator or delayTime while it is being added; it has to pick them up later.
  template <class Driver>
  Driver& MakeDriver(float delayTime) {
    auto& o = engine::CreateObject("Obstacle");
    auto& animator = o.AddComponent<engine::Animator>();
    auto& d = o.AddComponent<Driver>();
    d.animator = &animator;
    d.delayTime = delayTime;
    return d;
  }
  // The volume component sits on the same object as its trigger box, which is how it gets that
  // box's touches.
  template <class Volume>
  SceneObject& MakeVolume(const glm::vec3& at) {
    auto& o = MakeTriggerBox("Head", at, {2, 2, 2});
    o.AddComponent<Volume>();
    return o;
  }
};

// Brackets the start time from both sides. With no delay the clock reads about 0.97 s at the
// second check (one frame plus 0.95) and about 1.07 s at the third, so the animators must switch
// on in between; with a delay of 2.5 the same checks fall near 3.47 and 3.57 s.
TEST_F(Obstacles, HammersAndSpikesStartOneSecondPlusTheirDelayAfterTheyAreBuilt) {
  struct Case {
    float delay;
    double start;
  };
  for (const Case c : {Case{0.0f, 1.0}, Case{2.5f, 3.5}}) {
    SCOPED_TRACE(c.delay);
    TearDown();
    SetUp();
    auto& hammer = MakeDriver<ObstacleHammer>(c.delay);
    auto& spikes = MakeDriver<ObstacleSpikey>(c.delay);
    StepFrames(1);
    EXPECT_FALSE(hammer.animator->enabled());
    EXPECT_FALSE(spikes.animator->enabled());
    StepSeconds(c.start - 0.05);
    EXPECT_FALSE(hammer.animator->enabled());
    EXPECT_FALSE(spikes.animator->enabled());
    StepSeconds(0.1);
    EXPECT_TRUE(hammer.animator->enabled());
    EXPECT_TRUE(spikes.animator->enabled());
  }
}

// Moves a non-rider collider into the volume first and the rider second, so the counts show that
// the rider alone sets off the hit.
TEST_F(Obstacles, AHitVolumeKnocksTheRiderBackWithASoundAndABuzz) {
  struct Case {
    const char* name;
    bool logs;
    bool soundEffects;  // the buzz goes with them
  };
  // The mace case differs twice: it writes no log line, and it runs with sound effects off, which
  // must silence the buzz as well. The hit sound is still expected to count once there.
  for (const Case c : {Case{"hammer", true, true}, Case{"spikes", true, true}, Case{"mace", false, false}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    std::vector<int> buzzes;
    engine::Haptics::SetVibrator([&buzzes](int ms) { buzzes.push_back(ms); });
    SoundSettings::SetSoundEffectIsOn(c.soundEffects);
    const std::string name = c.name;
    if (name == "hammer") MakeVolume<Hammer13001>({0, 1, 10});
    if (name == "spikes") MakeVolume<ObstacleSpikey3000>({0, 1, 10});
    if (name == "mace") MakeVolume<SwingMace2003>({0, 1, 10});
    auto& prop = MakeProp({0, 1, 0}, "Road");
    auto& rider = MakeRider({5, 1, 0});
    StepFrames(1);
    // Drops what was logged while the world was being set up, so the later search sees lines from
    // the touches only.
    engine::Log::ClearCapture();
    prop.transform().SetPosition({0, 1, 10});
    StepFrames(2);
    EXPECT_EQ(Played("hit_obstacle"), 0) << "a non-rider collider does nothing";
    // Placed off the volume's centre on the +z side; the knock must then carry the rider below z
    // 8.6, at least 1.9 units back, within the 0.6 s that follow.
    rider.transform().SetPosition({0, 1, 10.5f});
    StepFrames(2);
    EXPECT_EQ(Played("hit_obstacle"), 1);
    EXPECT_EQ(buzzes, c.soundEffects ? std::vector<int>{Buzz::kHitMilliseconds} : std::vector<int>{});
    EXPECT_EQ(engine::Log::Contains(engine::LogLevel::Info, "--hit unicycle"), c.logs);
    StepSeconds(0.6);
    EXPECT_LT(rider.transform().position().z, 10.5f - 1.9f) << "knocked back towards -z";
  }
}

// Gives the marker the same trigger box and rider as the real hit volumes, so silence here comes
// from the marker itself and not from a missed touch.
TEST_F(Obstacles, TheObstacleMarkerOnlyLooks) {
  MakeVolume<Obstacle>({0, 1, 10});
  auto& rider = MakeRider({0, 1, 0});
  StepFrames(1);
  rider.transform().SetPosition({0, 1, 10});
  StepFrames(2);
  EXPECT_EQ(Played("hit_obstacle"), 0);
}

TEST_F(Obstacles, TheMaceSwingsBetweenPlusAndMinus45DegreesEveryFourSeconds) {
  auto& root = engine::CreateObject("SwingMace");
  auto& pivot = root.CreateChild("Pivot");
  pivot.transform().SetEulerAngles({0, 0, -45});
  auto& mace = root.AddComponent<ObstacleSwingMace>();
  mace.obstacle2001 = &pivot;
  mace.delayTime = 0.5f;
  // Measures the signed turn from zero, so a pivot reported as 315 degrees compares as -45.
  auto zAngle = [&] { return engine::DeltaAngle(0.0f, pivot.transform().eulerAngles().z); };
  // One second plus the delay of 0.5, and one more frame so that the call due at 1.5 s has run.
  StepSeconds(1.5 + 1.0 / 60.0);  // RotateMace2 runs now
  EXPECT_NEAR(zAngle(), -45.0f, 0.5f);
  struct Moment {
    double after;
    float angle;
  };
  double now = 0;
  // Times count from the start of the swing, and the loop steps just the difference from the last
  // one. The pivot passes upright at 1 s, reaches +45 at 2 s and is back at -45 at 4 s; the rest
  // shows that the swing repeats.
  for (const Moment m : {Moment{1.0, 0.0f}, Moment{2.0, 45.0f}, Moment{4.0, -45.0f}, Moment{6.0, 45.0f},
                         Moment{8.0, -45.0f}}) {
    SCOPED_TRACE(m.after);
    StepSeconds(m.after - now);
    now = m.after;
    EXPECT_NEAR(zAngle(), m.angle, 1.5f);
  }
}

// Each block's cycle is 0.1 s longer than its neighbour's, on top of a front wait of 0.1 s per id.
// Neighbours are therefore 0.1 s apart in the first cycle and 0.2 s apart in the second, and the
// gap keeps growing.
TEST_F(Obstacles, SlidingBlocksInARowDriftApart) {
  CubeMove* blocks[3] = {};
  for (int id = 0; id < 3; ++id) {
    auto& o = engine::CreateObject("Block" + std::to_string(id));
    o.transform().SetPosition({0, 1, 10.0f * static_cast<float>(id)});
    blocks[id] = &o.AddComponent<CubeMove>();
    blocks[id]->id = id;
  }
  struct Case {
    int id;
    float cycle;
  };
  for (const Case c : {Case{0, 8.4f}, Case{1, 8.5f}, Case{2, 8.6f}}) EXPECT_NEAR(blocks[c.id]->CycleLength(), c.cycle, 1e-5f);
  StepFrames(1);
  const double t0 = 1.0 / 60.0;  // the sequences started with the first frame
  auto x = [&](int id) { return blocks[id]->transform().position().x; };
  // Half-way through each block's first move: its front wait is 0, 0.1, 0.2 s.
  for (int id = 0; id < 3; ++id) {
    SCOPED_TRACE(id);
    const double mid = 0.1 * id + 3.5 + 0.35;
    // Steps to an absolute moment, whatever time the earlier blocks used up. The moments must rise
    // with id, since the clock cannot go back: 3.85, 3.95 and 4.05 s after the start.
    StepSeconds(mid - engine::Time::time() + t0);
    // Half of the 15 unit slide. At its average speed, 15 units in 0.7 s, a block covers about
    // 0.36 units a frame, so the tolerance allows roughly one frame of error.
    EXPECT_NEAR(x(id), 7.5f, 0.4f);
  }
  // Half-way through the first move of the second cycle, a cycle later per block.
  for (int id = 0; id < 3; ++id) {
    SCOPED_TRACE(id);
    // Gives 12.25, 12.45 and 12.65 s for the three blocks.
    const double mid = blocks[id]->CycleLength() + 0.1 * id + 3.5 + 0.35;
    StepSeconds(mid - engine::Time::time() + t0);
    EXPECT_NEAR(x(id), 7.5f, 0.4f);
  }
  // Block 0 finished this slide at about 12.6 s and the clock now stands near 15.65 s, so it has
  // been waiting at x 15 for some three seconds.
  StepSeconds(3.0);
  EXPECT_NEAR(x(0), 15.0f, 1e-3f) << "it rests at the far side between moves";
}

TEST_F(Obstacles, ABobbingPropStaysWithinItsHeight) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    // Seeded before the prop exists, because its offset is random and is set by the end of its
    // first frame.
    engine::Random::InitState(seed);
    auto& o = engine::CreateObject("Prop");
    o.transform().SetLocalPosition({0, 4, 0});
    auto& f = o.AddComponent<FloatingObject>();
    StepFrames(1);
    EXPECT_GE(f.offset, -1.0f);
    EXPECT_LE(f.offset, 1.0f);
    // Both start outside the prop's range, so the first sample replaces them.
    float lo = 10, hi = -10;
    for (int k = 0; k < 400; ++k) {
      StepFrames(1);
      lo = std::min(lo, o.transform().localPosition().y);
      hi = std::max(hi, o.transform().localPosition().y);
    }
    EXPECT_GE(lo, 4.0f - 0.1f - 1e-4f);
    EXPECT_LE(hi, 4.0f + 0.1f + 1e-4f);
    // The full range is 0.2 units, so the prop must cover more than half of it in the 400 frames.
    EXPECT_GT(hi - lo, 0.1f) << "it does move";
  }
}

TEST_F(Obstacles, TheRandomCourseHasFiftyRisingNodesAndBoardsAtTheBottom) {
  for (std::uint32_t seed : {7u, 8u, 9u, 10u}) {
    SCOPED_TRACE(seed);
    engine::Random::InitState(seed);
    // Built outside the scene so that the spline and the board template are in place before the
    // course script runs. Adopt takes over ownership; the references taken earlier stay valid
    // because the object itself does not move.
    auto o = std::make_unique<SceneObject>("Course");
    auto& spline = o->AddComponent<engine::Spline>();
    auto& board = o->CreateChild("Board");
    auto& course = o->AddComponent<CourseScript>();
    course.spline = &spline;
    course.boardTemplate = &board;
    SceneObject& live = scene().Adopt(std::move(o));
    StepFrames(1);
    EXPECT_FALSE(board.activeSelf()) << "the template board stays hidden";
    ASSERT_EQ(spline.nodes.size(), 50u);
    EXPECT_EQ(spline.nodes[0].position.z, 0.0f);
    std::vector<float> boardZ;
    for (const auto& child : live.children()) {
      // Skips the hidden template, leaving the boards the script placed.
      if (child.get() != &board && child->activeSelf()) {
        EXPECT_EQ(child->transform().position().y, 0.0f);
        boardZ.push_back(child->transform().position().z);
      }
    }
    int lowNodes = 0;
    for (std::size_t k = 0; k < spline.nodes.size(); ++k) {
      const auto& n = spline.nodes[k];
      EXPECT_LE(std::abs(n.position.y), 7.0f);
      EXPECT_EQ(n.position.x, 0.0f);
      // A node's direction is a point in the same space as its position, not an offset, so the
      // difference is the handle's length along z.
      const float d = n.direction.z - n.position.z;
      EXPECT_GE(d, 3.0f);
      EXPECT_LE(d, 5.0f);
      if (k > 0) {
        const float step = n.position.z - spline.nodes[k - 1].position.z;
        EXPECT_GE(step, 7.5f);
        EXPECT_LE(step, 15.0f);
      }
      for (float z : boardZ) {
        // Exact comparison works because a board takes its z straight from its node. Nodes lie at
        // least 7.5 apart, so a board matches one node at most, and the count below proves that
        // each board found a node at -7.
        if (z == n.position.z) {
          EXPECT_EQ(n.position.y, -7.0f);
          ++lowNodes;
        }
      }
    }
    EXPECT_EQ(lowNodes, static_cast<int>(boardZ.size()));
    EXPECT_GT(spline.length(), 0.0f) << "the curve was rebuilt from the new nodes";
    // Removes this course at once so the next seed starts without its boards.
    engine::DestroyImmediate(&live);
  }
}

}  // namespace
