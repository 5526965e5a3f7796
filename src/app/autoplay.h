#pragma once
// The autoplay bot: plays stage after stage through the real input path, one finger as a player
// would use it. It presses away from the buttons, moves every frame towards a point ahead on the
// laid roads' route (every surface piece in order, across splines and segments; the direction from
// where the drag began gives the heading, the distance moved gives the push), lifts and touches again after a
// revive, and taps the win screen's continue button where it is on screen.
//
// SKYWHEEL_BOT_TRACE=1 prints what the bot sees and aims at twice a second (to find where a road
// goes wrong).
//
// Call BeforeFrame() before every engine frame (it queues exactly one frame of touches) and
// AfterFrame() after it (it watches the game and keeps the per-stage figures).
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "app/road_route.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "game/course/coin_view.h"
#include "game/course/road_level.h"

namespace skywheel {

struct StageResult {
  int stage = 0;
  std::string road;
  std::string title;   // the road's own name
  double seconds = 0;  // game seconds from the first drag to the goal
  int falls = 0;
  int knockBacks = 0;
  int coins = 0;
  bool won = false;
  std::string failure;  // when not won: where and how it failed
};

class AutoplayBot {
 public:
  static constexpr double kStageLimitSeconds = 300.0;
  // Longest wait for the game outside a ride (menu, win screen, next road) before giving up.
  static constexpr double kWaitLimitSeconds = 120.0;

  explicit AutoplayBot(int stages) : stages_(stages) {}

  void BeforeFrame(engine::Engine& engine);
  void AfterFrame(engine::Engine& engine);

  bool done() const { return finished_ || failed_; }
  bool failed() const { return failed_; }
  const std::vector<StageResult>& results() const { return results_; }
  // Told of every finished stage (won or not), e.g. to print its line.
  std::function<void(const StageResult&)> onStage;
  // Told when the bot starts playing a road (after the road was laid), e.g. for benchmarks.
  std::function<void()> onRoadStart;

  static std::string Line(const StageResult& r);

 private:
  enum class Phase { WaitMenu, Press, Ride, Lifted, WaitWinScreen, TapContinue, WaitNextRoad, Settle, Done };

  void Ride();
  void StartStage(engine::Engine& engine);
  void FinishStage(bool won, const std::string& failure);
  void CountCoins();
  RoadLevel* CurrentRoad(const glm::vec3& at) const;
  // The laid roads as one line, rebuilt when a road is laid or dropped.
  const RoadRoute& Route() const;

  int stages_;
  Phase phase_ = Phase::WaitMenu;
  Phase watchedPhase_ = Phase::WaitMenu;
  double phaseSince_ = 0;
  int waitFrames_ = 0;
  bool fingerDown_ = false;
  bool moved_ = false;
  glm::vec2 finger_{0.0f};
  glm::vec2 origin_{0.0f};  // where the drag began: the heading's reference
  int wiggle_ = 1;
  StageResult current_;
  double stageStart_ = 0;
  double bestProgress_ = 0, bestProgressTime_ = 0;
  bool wasKinematic_ = false;
  int lastPlayerState_ = -1;
  engine::Ref<RoadLevel> wonRoad_;
  std::vector<engine::Ref<CoinView>> counted_;
  std::vector<StageResult> results_;
  mutable RoadRoute route_;
  bool finished_ = false, failed_ = false;
};

}  // namespace skywheel
