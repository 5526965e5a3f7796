#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/math/euler.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/camera_view.h"
#include "game/course/road_controller.h"
#include "game/data/player_data_manager.h"
#include "game/flow/player_view.h"
#include "game/gui/gui_manager.h"
#include "game/gui/gui_name.h"
#include "game/gui/ui_result_win.h"
#include "game/rider/unicycle.h"

namespace skywheel {

namespace {

using engine::ScriptedTouch;
using engine::TouchPhase;

// Frames to wait on the main menu before the first touch (its show transition).
constexpr int kMenuSettleFrames = 30;
// Frames after the next road was laid before touching again (the rider is put on it).
constexpr int kNextRoadSettleFrames = 30;
// Riding: fastest speed on a straight, slowest in the sharpest bend, the sideways acceleration a
// bend may ask (speed^2 x curvature), how fast the rider slows when not pushed, and how far ahead
// (in steps along the road) the bot looks for bends.
constexpr float kTopSpeed = 26.0f;
constexpr float kBendSpeed = 8.0f;
constexpr float kLateralGrip = 18.0f;
constexpr float kSlowing = 5.0f;
constexpr float kSampleStep = 4.0f;
constexpr float kPlanDistance = 60.0f;
// Seconds without getting further along the road before a failure is called "stuck".
constexpr double kStuckSeconds = 30.0;

Kestrel::GUI::GUIManagerBase* Gui() { return GUIManager::instance(); }

// A missing GUI manager counts as nothing shown, so the waits for the menu and the win screen
// simply go on.
bool Showed(int index) {
  auto* gui = Gui();
  return gui && gui->IsShowed(index);
}

std::string RoadName(RoadLevel* road) {
  if (!road) return "?";
  std::string name = road->sceneObject().name();
  // Cuts the name at its first bracket, so "A(Clone)" is reported as "A".
  if (const auto p = name.find('('); p != std::string::npos) name.erase(p);
  return name;
}

}  // namespace

std::string AutoplayBot::Line(const StageResult& r) {
  char text[256];
  if (r.won) {
    std::snprintf(text, sizeof text,
                  "stage %3d  road %-8s  %-24s  %6.1f s  falls %d  knock-backs %d  coins %d", r.stage,
                  r.road.c_str(), r.title.c_str(), r.seconds, r.falls, r.knockBacks, r.coins);
  } else {
    std::snprintf(text, sizeof text,
                  "stage %3d  road %-8s  %-24s  NOT WON after %.1f s  falls %d  knock-backs %d  coins %d: %s",
                  r.stage, r.road.c_str(), r.title.c_str(), r.seconds, r.falls, r.knockBacks, r.coins,
                  r.failure.c_str());
  }
  return text;
}

const RoadRoute& AutoplayBot::Route() const {
  RoadController* rc = RoadController::Instance.get();
  const std::vector<RoadLevel*> roads =
      rc ? std::vector<RoadLevel*>{rc->road1.get(), rc->road2.get()} : std::vector<RoadLevel*>{};
  if (!route_.BuiltFor(roads)) route_.Build(roads);
  return route_;
}

RoadLevel* AutoplayBot::CurrentRoad(const glm::vec3& at) const {
  const RoadRoute& route = Route();
  return route.empty() ? nullptr : route.RoadAt(route.Project(at));
}

void AutoplayBot::StartStage(engine::Engine& engine) {
  current_ = StageResult{};
  current_.stage = PlayerDataManagerReference::GetInstance().data.currentStage;
  Unicycle* u = Unicycle::Instance.get();
  RoadLevel* road = u ? CurrentRoad(u->transform().position()) : nullptr;
  current_.road = RoadName(road);
  current_.title = road ? road->title : "";
  stageStart_ = engine.time().time;
  bestProgress_ = 0;
  bestProgressTime_ = stageStart_;
  if (onRoadStart) onRoadStart();
}

// The copy is stored before onStage is told, so results() already holds the stage when the
// callback runs. current_ keeps its values until the next StartStage, and the wait limit in
// AfterFrame uses that to see that the stage is already recorded.
void AutoplayBot::FinishStage(bool won, const std::string& failure) {
  current_.won = won;
  current_.failure = failure;
  results_.push_back(current_);
  if (onStage) onStage(current_);
  if (!won) failed_ = true;
}

// Polls the coins' hit flags. Every coin found hit is remembered in counted_, so calling this each
// frame, or twice in one frame, adds it once.
void AutoplayBot::CountCoins() {
  // References that have gone null are dropped first, so the list does not keep growing from road
  // to road.
  counted_.erase(std::remove_if(counted_.begin(), counted_.end(), [](const auto& r) { return !r; }),
                 counted_.end());
  for (CoinView* c : engine::FindObjectsOfType<CoinView>()) {
    if (!c->hited) continue;
    if (std::find_if(counted_.begin(), counted_.end(), [c](const auto& r) { return r.get() == c; }) !=
        counted_.end())
      continue;
    counted_.emplace_back(c);
    ++current_.coins;
  }
}

void AutoplayBot::BeforeFrame(engine::Engine& engine) {
  auto* input = engine.GetSystem<engine::InputSystem>();
  if (!input) return;
  auto& script = input->script();
  // Clearing leaves room for exactly one entry, and each path below pushes one, empty when no
  // finger is down.
  script.Clear();
  const auto push = [&](TouchPhase phase, glm::vec2 at) { script.Push({ScriptedTouch{0, phase, at}}); };
  // Sends Ended once, at the finger's last position, and empty frames after that.
  const auto lift = [&] {
    if (fingerDown_)
      push(TouchPhase::Ended, finger_);
    else
      script.Push({});
    fingerDown_ = false;
  };
  const glm::vec2 screen(static_cast<float>(engine::Screen::width()),
                         static_cast<float>(engine::Screen::height()));
  switch (phase_) {
    case Phase::Press: {
      // Low in the middle of the screen: clear of the menu's buttons, room to move in every direction.
      origin_ = finger_ = {screen.x * 0.5f, screen.y * 0.3f};
      push(TouchPhase::Began, finger_);
      fingerDown_ = true;
      moved_ = false;
      phase_ = Phase::Ride;
      return;
    }
    case Phase::Ride:
      if (!moved_) {
        // The first movement begins the drag, and where it lands is the heading's reference.
        finger_.y += 1.0f;
        origin_ = finger_;
        moved_ = true;
        push(TouchPhase::Moved, finger_);
        return;
      }
      // Ride only updates finger_. If it returns early because the rider or the road is missing,
      // the old position is sent again.
      Ride();
      push(TouchPhase::Moved, finger_);
      return;
    case Phase::TapContinue: {
      UIResultWin* win = Gui() ? Gui()->GetGUI<UIResultWin>(GUIName::GUI_UIResultWinHandler) : nullptr;
      engine::Button* button = win ? win->getCoinButton.get() : nullptr;
      auto* rect = button ? button->sceneObject().GetComponent<engine::RectTransform>() : nullptr;
      if (!rect) {
        script.Push({});
        return;
      }
      // The tap takes two frames, Began and then Ended at the same spot. The finger is up on
      // arrival because the frames spent in WaitWinScreen lifted it.
      if (!fingerDown_) {
        finger_ = rect->screenRect().center();
        push(TouchPhase::Began, finger_);
        fingerDown_ = true;
      } else {
        lift();
        phase_ = Phase::WaitNextRoad;
        // Noted before the game handles the release, so that WaitNextRoad can tell when road1 has
        // become a different object.
        wonRoad_ = RoadController::Instance ? RoadController::Instance->road1 : engine::Ref<RoadLevel>();
      }
      return;
    }
    default:
      lift();
      return;
  }
}

void AutoplayBot::Ride() {
  Unicycle* u = Unicycle::Instance.get();
  PlayerView* pv = PlayerView::Instance.get();
  engine::RigidBody* body = u ? u->wheelRigidBody.get() : nullptr;
  if (!u || !pv || !body) return;
  const glm::vec3 p = u->transform().position();
  const glm::vec3 v = body->velocity();
  const float speed = glm::length(glm::vec2(v.x, v.z));
  const RoadRoute& route = Route();
  if (route.empty()) return;
  // Aim along the whole route: across the joints of a segment's splines and on into the next.
  const float along = route.Project(p);
  const float lookAhead = std::clamp(3.0f + 0.35f * speed, 4.0f, 14.0f);
  const glm::vec3 target = route.PointAt(along + lookAhead);
  // The speed the bot is willing to ride: each bend ahead allows a speed for its curvature, and
  // the bot must be able to slow down to it (by pushing less) in the distance left.
  float wanted = kTopSpeed;
  glm::vec3 prev = route.PointAt(along);
  glm::vec2 prevDir(0.0f);
  for (float ahead = kSampleStep; ahead <= kPlanDistance; ahead += kSampleStep) {
    const glm::vec3 next = route.PointAt(along + ahead);
    glm::vec2 dir(next.x - prev.x, next.z - prev.z);
    prev = next;
    if (glm::length(dir) < 1e-3f) continue;
    dir = glm::normalize(dir);
    if (prevDir != glm::vec2(0.0f)) {
      const float turn = std::acos(std::clamp(glm::dot(dir, prevDir), -1.0f, 1.0f));  // radians per step
      const float curvature = turn / kSampleStep;
      const float bendSpeed = curvature > 1e-4f ? std::sqrt(kLateralGrip / curvature) : kTopSpeed;
      const float reachable =
          std::sqrt(bendSpeed * bendSpeed + 2.0f * kSlowing * std::max(0.0f, ahead - kSampleStep));
      wanted = std::min(wanted, reachable);
    }
    prevDir = dir;
  }
  wanted = std::clamp(wanted, kBendSpeed, kTopSpeed);

  // Heading: the world direction to the target, relative to the camera's heading pivot.
  const glm::vec3 to = target - p;
  if (std::getenv("SKYWHEEL_BOT_TRACE") && engine::Engine::Current().time().frameCount % 30 == 0) {
    const glm::vec3 fw = u->transform().forward();
    std::fprintf(stderr,
                 "aim along=%.1f target=(%.1f,%.1f,%.1f) to=(%.2f,%.2f) fwd=(%.2f,%.2f) wanted=%.1f\n", along,
                 target.x, target.y, target.z, to.x, to.z, fw.x, fw.z, wanted);
  }
  const float yaw = glm::degrees(std::atan2(to.x, to.z));
  float camYaw = 0;
  if (pv->cameraView && pv->cameraView->cameraYAxis) camYaw = pv->cameraView->cameraYAxis->eulerAngles().y;
  const float rel = glm::radians(engine::DeltaAngle(camYaw, yaw));
  const glm::vec2 dir(std::sin(rel), std::cos(rel));

  // Push: the drive is measured from the finger's position at the last drive step (the unicycle
  // keeps it), so the finger goes to the point on the heading's ray that far from there; small
  // moves push the least.
  const float pushPixels = speed < wanted ? std::min(90.0f, 20.0f + 6.0f * (wanted - speed)) : 0.0f;
  const float minSide = std::min(engine::Screen::width(), engine::Screen::height());
  const float rMin = 0.08f * minSide, rMax = 0.3f * minSide, rRest = 0.18f * minSide;
  const glm::vec2 q = u->cacheFingerPosMove - origin_;
  const float b = glm::dot(dir, q);
  const float disc = b * b - glm::dot(q, q) + pushPixels * pushPixels;
  float r = std::clamp(b, rMin, rMax);
  if (pushPixels > 0 && disc >= 0) {
    const float r1 = b + std::sqrt(disc), r2 = b - std::sqrt(disc);
    const bool ok1 = r1 >= rMin && r1 <= rMax, ok2 = r2 >= rMin && r2 <= rMax;
    if (ok1 && ok2)
      r = std::fabs(r1 - rRest) < std::fabs(r2 - rRest) ? r1 : r2;
    else if (ok1)
      r = r1;
    else if (ok2)
      r = r2;
    else
      r = std::clamp(r1, rMin, rMax);  // as close to the wanted push as the screen allows
  }
  // Keep moving every frame: a finger held still raises no drag move, so no steering either.
  wiggle_ = -wiggle_;
  glm::vec2 next = origin_ + dir * (r + 0.5f * static_cast<float>(wiggle_));
  if (next == finger_) next += dir;
  finger_ = next;
}

void AutoplayBot::AfterFrame(engine::Engine& engine) {
  if (done()) return;
  PlayerView* pv = PlayerView::Instance.get();
  Unicycle* u = Unicycle::Instance.get();
  const double now = engine.time().time;
  if (phase_ != watchedPhase_) {
    watchedPhase_ = phase_;
    phaseSince_ = now;
  } else if (phase_ != Phase::Ride && phase_ != Phase::Lifted && now - phaseSince_ > kWaitLimitSeconds) {
    static const char* names[] = {"the main menu",  "a touch",
                                  "a ride",         "the rider to stand up",
                                  "the win screen", "the continue button",
                                  "the next road",  "the next road to settle",
                                  "nothing"};
    if (results_.empty() || results_.back().stage != current_.stage) current_.seconds = now - stageStart_;
    FinishStage(false, std::string("waited ") + std::to_string(static_cast<int>(kWaitLimitSeconds)) +
                           " s for " + names[static_cast<int>(phase_)]);
    return;
  }
  switch (phase_) {
    case Phase::WaitMenu:
      if (pv && u && Showed(GUIName::GUI_UIMainMenuHandler)) {
        if (++waitFrames_ >= kMenuSettleFrames) {
          waitFrames_ = 0;
          StartStage(engine);
          phase_ = Phase::Press;
        }
      }
      return;
    case Phase::Ride:
    case Phase::Lifted: {
      if (!pv || !u) return;
      CountCoins();
      const int state = static_cast<int>(pv->playerState);
      engine::RigidBody* body = u->wheelRigidBody.get();
      const bool kinematic = body && body->isKinematic();
      if (pv->playerState == PlayerState::Run && kinematic && !wasKinematic_) ++current_.knockBacks;
      wasKinematic_ = kinematic;
      if (pv->playerState == PlayerState::Revive && lastPlayerState_ != state) ++current_.falls;
      lastPlayerState_ = state;
      // Progress along the road, for the failure report.
      const glm::vec3 p = u->transform().position();
      if (const RoadRoute& route = Route(); !route.empty()) {
        const float d = route.Project(p);
        const RoadLevel* road = route.RoadAt(d);
        const float from = route.RoadStart(road), to = route.RoadEnd(road);
        const double f = (d - from) / std::max(1.0f, to - from);
        if (f > bestProgress_ + 0.01) {
          bestProgress_ = f;
          bestProgressTime_ = now;
        }
      }
      if (std::getenv("SKYWHEEL_BOT_TRACE") && engine.time().frameCount % 30 == 0) {
        engine::RigidBody* b = u->wheelRigidBody.get();
        std::fprintf(stderr,
                     "trace t=%.1f phase=%d ps=%d gs=%d pos=(%.1f,%.1f,%.1f) v=(%.1f,%.1f,%.1f) kin=%d "
                     "prog=%.3f finger=(%.0f,%.0f)\n",
                     now - stageStart_, static_cast<int>(phase_), state, static_cast<int>(pv->gameState), p.x,
                     p.y, p.z, b ? b->velocity().x : 0.f, b ? b->velocity().y : 0.f,
                     b ? b->velocity().z : 0.f, kinematic ? 1 : 0, bestProgress_, finger_.x, finger_.y);
      }
      if (pv->playerState == PlayerState::Finish) {
        current_.seconds = now - stageStart_;
        CountCoins();
        phase_ = Phase::WaitWinScreen;
        lastPlayerState_ = -1;
        return;
      }
      if (phase_ == Phase::Ride && pv->playerState == PlayerState::Revive) {
        phase_ = Phase::Lifted;  // lift now, touch again once he stands
      } else if (phase_ == Phase::Lifted && pv->playerState == PlayerState::Stand) {
        phase_ = Phase::Press;
      }
      if (now - stageStart_ > kStageLimitSeconds) {
        char why[200];
        const bool stuck = now - bestProgressTime_ > kStuckSeconds;
        std::snprintf(why, sizeof why, "got %.0f%% along the road at best (%s); rider at (%.1f, %.1f, %.1f)",
                      bestProgress_ * 100.0,
                      stuck ? ("stuck: no progress for " +
                               std::to_string(static_cast<int>(now - bestProgressTime_)) + " s")
                                  .c_str()
                            : "still moving",
                      p.x, p.y, p.z);
        current_.seconds = now - stageStart_;
        FinishStage(false, why);
      }
      return;
    }
    case Phase::WaitWinScreen: {
      UIResultWin* win = Gui() ? Gui()->GetGUI<UIResultWin>(GUIName::GUI_UIResultWinHandler) : nullptr;
      if (!Showed(GUIName::GUI_UIResultWinHandler) || !win) {
        if (now - stageStart_ > kStageLimitSeconds + 30.0)
          FinishStage(false, "reached the goal but no win screen came");
        return;
      }
      if (static_cast<int>(results_.size()) + 1 >= stages_) {
        // The last stage: the win screen saved the record when it showed; one more frame writes it.
        FinishStage(true, {});
        phase_ = Phase::Done;
        finished_ = true;
        return;
      }
      engine::Button* button = win->getCoinButton.get();
      if (button && button->sceneObject().activeInHierarchy() && button->IsInteractable()) {
        FinishStage(true, {});
        phase_ = Phase::TapContinue;
      }
      return;
    }
    case Phase::WaitNextRoad: {
      RoadController* rc = RoadController::Instance.get();
      const bool newRoad = rc && rc->road1 && rc->road1.get() != wonRoad_.get();
      if (newRoad && pv && pv->playerState == PlayerState::Stand &&
          !Showed(GUIName::GUI_UIResultWinHandler)) {
        phase_ = Phase::Settle;
        waitFrames_ = 0;
      }
      return;
    }
    case Phase::Settle:
      if (++waitFrames_ >= kNextRoadSettleFrames) {
        StartStage(engine);
        phase_ = Phase::Press;
      }
      return;
    default:
      return;
  }
}

}  // namespace skywheel
