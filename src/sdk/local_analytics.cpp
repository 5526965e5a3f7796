/*
 * Turns each report into one journal record with its arguments as fields. Both GameFinished
 * overloads use the event name "game_finished"; the shorter one records the score alone.
 */
#include "sdk/local_analytics.h"

#include "sdk/service_journal.h"

namespace sdk {

void LocalAnalytics::GameStarted(const std::string& levelNumber) {
  ServiceJournal::Record("analytics", kJournal, "game_started", {{"level", levelNumber}});
}

void LocalAnalytics::GameFinished(std::int32_t score) {
  ServiceJournal::Record("analytics", kJournal, "game_finished", {{"score", std::int64_t{score}}});
}

void LocalAnalytics::GameFinished(bool levelComplete, std::int32_t score, const Dictionary& properties) {
  // A copy, because the caller's dictionary is const and two fields are added.
  Dictionary fields = properties;
  // The call's own arguments win over properties of the same name.
  fields["levelComplete"] = levelComplete;
  fields["score"] = std::int64_t{score};
  ServiceJournal::Record("analytics", kJournal, "game_finished", fields);
}

}  // namespace sdk
