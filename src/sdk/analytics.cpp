#include "sdk/analytics.h"

#include "engine/core/static_reset.h"
#include "sdk/local_analytics.h"

namespace sdk {

namespace {
std::unique_ptr<AnalyticsService> service;
}  // namespace

AnalyticsService& Analytics::Service() {
  engine::StaticResets::Add(&service, [] { service.reset(); });
  if (!service) service = std::make_unique<LocalAnalytics>();
  return *service;
}

void Analytics::Install(std::unique_ptr<AnalyticsService> replacement) {
  engine::StaticResets::Add(&service, [] { service.reset(); });
  service = std::move(replacement);
}

void Analytics::GameStarted(const std::string& levelNumber) { Service().GameStarted(levelNumber); }

void Analytics::GameFinished(std::int32_t score) { Service().GameFinished(score); }

void Analytics::GameFinished(bool levelComplete, std::int32_t score, const Dictionary& properties) {
  Service().GameFinished(levelComplete, score, properties);
}

}  // namespace sdk
