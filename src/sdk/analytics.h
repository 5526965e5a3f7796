#pragma once
// The publisher's analytics service: what the game reports about its runs.
//
//   sdk::Analytics::GameStarted(std::to_string(currentStage));   // every run start
//   sdk::Analytics::GameFinished(100);                           // a won run, with its score
//   sdk::Analytics::GameFinished(false, 0, {});                  // a lost run
//
// The static calls go to the installed service; by default that is the local one, which writes
// each report to the log and to "analytics.jsonl" in the data folder.
#include <cstdint>
#include <memory>
#include <string>

#include "sdk/values.h"

namespace sdk {

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void GameStarted(const std::string& levelNumber) = 0;
  virtual void GameFinished(std::int32_t score) = 0;
  virtual void GameFinished(bool levelComplete, std::int32_t score, const Dictionary& properties) = 0;
};

class Analytics {
 public:
  static void GameStarted(const std::string& levelNumber);
  static void GameFinished(std::int32_t score);
  static void GameFinished(bool levelComplete, std::int32_t score, const Dictionary& properties = {});

  // The service the calls go to; a fresh engine starts with the local one.
  static AnalyticsService& Service();
  static void Install(std::unique_ptr<AnalyticsService> service);
};

}  // namespace sdk
