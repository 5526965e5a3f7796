/*
 * Carries a stage's road through one phase per Step, each phase leaving in a member what the next
 * one needs: the design gives built_, built_ gives template_, and the template is registered,
 * loaded and checked. A failure after the draw goes through Refuse, which returns to Draw with the
 * next seed or, when the draws run out, ends with result_ empty. Only a check without faults fills
 * result_.
 */
#include "game/course/drawn_roads.h"

#include <chrono>
#include <utility>

#include "engine/content/resources.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "game/course/road_build.h"
#include "game/course/road_check.h"
#include "game/course/road_segment_writer.h"

namespace course {

std::string DrawnRoadPath(int stage) { return "Generated/Roads/" + DrawnRoadName(stage); }

DrawnRoadLaying::DrawnRoadLaying(int stage, RoadDrawer draw) : draw_(std::move(draw)) {
  road_.stage = stage;
  road_.resourcePath = DrawnRoadPath(stage);
}

DrawnRoadLaying::~DrawnRoadLaying() {
  if (checking_.valid()) checking_.wait();  // the worker reads the template still made
  // A road that passed stays made for the caller until ForgetDrawnRoad; only a laying cut short
  // takes its content back.
  if (made_ && !done()) engine::Resources::RemoveMadeJson(road_.resourcePath);
}

void DrawnRoadLaying::Refuse(const std::string& why) {
  if (made_) engine::Resources::RemoveMadeJson(road_.resourcePath);
  made_ = false;
  template_ = nullptr;
  road_.refused.push_back("stage " + std::to_string(road_.stage) + ", seed " + std::to_string(road_.seed) +
                          ": " + why);
  engine::Log::Warning("Drawn road refused, drawing again: " + road_.refused.back());
  ++attempt_;
  phase_ = Phase::Draw;
  // With kMaxDraws at 16, attempts 0 to 15 are drawn; the sixteenth refusal makes attempt_ 16 and
  // falls through to Done.
  if (attempt_ < kMaxDraws) return;
  engine::Log::Error("No drawn road for stage " + std::to_string(road_.stage) + " passed its checks in " +
                     std::to_string(kMaxDraws) + " draws");
  phase_ = Phase::Done;
}

bool DrawnRoadLaying::Step() {
  std::vector<std::string> faults;
  auto first = [&faults] { return faults.empty() ? std::string("no reason given") : faults.front(); };
  switch (phase_) {
    case Phase::Draw:
      road_.attempt = attempt_;
      road_.seed = StageSeed(road_.stage, attempt_);
      road_.design = draw_(road_.stage, road_.seed);
      phase_ = Phase::Build;
      break;
    case Phase::Build:
      built_ = BuildRoad(road_.design, road_.design.name, faults);
      if (!built_) {
        Refuse(first());
        break;
      }
      phase_ = Phase::Write;
      break;
    case Phase::Write: {
      engine::JsonRead json = engine::ReadJson(SegmentTemplateText(*built_));
      built_.reset();
      if (!json.ok()) {
        Refuse(json.error);
        break;
      }
      template_ = std::move(json.value);
      phase_ = Phase::Load;
      break;
    }
    case Phase::Load:
      engine::Resources::SetMadeJson(road_.resourcePath, template_);
      // Set before the load is tried, so that a refusal there also removes the content just
      // registered.
      made_ = true;
      if (!engine::Resources::LoadTemplate(road_.resourcePath)) {
        Refuse("its template does not load");
        break;
      }
      phase_ = Phase::Check;
      break;
    case Phase::Check: {
      // The first Check step only starts the worker; later steps poll it. The worker holds
      // template_ by reference, so template_ must stay unchanged until the future is ready.
      if (!checking_.valid()) {
        const engine::SceneObject* proto = engine::Resources::LoadTemplate(road_.resourcePath);
        checking_ = std::async(std::launch::async, [path = road_.resourcePath, proto, &json = template_] {
          std::vector<std::string> found;
          CheckRoadPrototype(path, *proto, json, found);
          return found;
        });
        break;
      }
      // Under Finish the poll is skipped and get() blocks instead. get() also leaves checking_
      // invalid, which lets the next draw's check start a worker of its own.
      if (!finishing_ && checking_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) break;
      faults = checking_.get();
      if (!faults.empty()) {
        Refuse(first());
        break;
      }
      template_ = nullptr;
      result_ = std::move(road_);
      phase_ = Phase::Done;
      break;
    }
    case Phase::Done:
      break;
  }
  return done();
}

std::optional<DrawnRoad> LayDrawnRoad(int stage, const RoadDrawer& draw) {
  DrawnRoadLaying laying(stage, draw);
  laying.Finish();
  return std::move(laying.result());
}

void ForgetDrawnRoad(int stage) { engine::Resources::RemoveMadeJson(DrawnRoadPath(stage)); }

}  // namespace course
