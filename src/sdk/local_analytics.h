#pragma once
// The analytics service that runs here: keeps every report in the service journal
// ("analytics.jsonl") and sends nothing anywhere.
#include "sdk/analytics.h"

namespace sdk {

class LocalAnalytics : public AnalyticsService {
 public:
  static constexpr const char* kJournal = "analytics.jsonl";

  void GameStarted(const std::string& levelNumber) override;
  void GameFinished(std::int32_t score) override;
  void GameFinished(bool levelComplete, std::int32_t score, const Dictionary& properties) override;
};

}  // namespace sdk
