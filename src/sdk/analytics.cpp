/*
 * Forwards each static report to the service held in one file-level slot, which builds a
 * LocalAnalytics whenever it is empty.
 */
#include "sdk/analytics.h"

#include "sdk/local_analytics.h"
#include "sdk/service_slot.h"

namespace sdk {

namespace {
ServiceSlot<AnalyticsService, LocalAnalytics> service;
}  // namespace

AnalyticsService& Analytics::Service() { return service.Get(); }

void Analytics::Install(std::unique_ptr<AnalyticsService> replacement) {
  // Installing null empties the slot, so the next report builds the default again.
  service.Install(std::move(replacement));
}

void Analytics::GameStarted(const std::string& levelNumber) { Service().GameStarted(levelNumber); }

void Analytics::GameFinished(std::int32_t score) { Service().GameFinished(score); }

void Analytics::GameFinished(bool levelComplete, std::int32_t score, const Dictionary& properties) {
  Service().GameFinished(levelComplete, score, properties);
}

}  // namespace sdk
