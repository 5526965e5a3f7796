/*
 * Journals each publisher call and answers the ad calls with fixed good outcomes. ShowInterstitial
 * and ShowRewarded move the caller's callback into an action on the service queue, which notes the
 * outcome before it runs the callback. IsRewardedReady answers directly instead of through the
 * queue.
 */
#include "sdk/local_publisher.h"

#include <utility>

#include "sdk/service_journal.h"
#include "sdk/service_queue.h"

namespace sdk {

namespace {

void Note(std::string_view event, const Dictionary& fields = {}) {
  ServiceJournal::Record("publisher", LocalPublisher::kJournal, event, fields);
}

// The prefix keeps the caller's parameters apart from the service's own fields: a parameter
// "missionId" becomes "param.missionId" and cannot collide with the id MissionStarted adds.
Dictionary MissionFields(const Dictionary& parameters) {
  Dictionary fields;
  for (const auto& [key, value] : parameters) fields["param." + key] = value;
  return fields;
}

}  // namespace

void LocalPublisher::Setup() {
  setUp_ = true;
  Note("setup");
}

void LocalPublisher::ShowBanner() {
  bannerShown_ = true;
  Note("banner_show");
}

void LocalPublisher::HideBanner() {
  bannerShown_ = false;
  Note("banner_hide");
}

void LocalPublisher::ShowInterstitial(PublisherLocation location, std::function<void()> onContinue) {
  Note("interstitial_show", {{"location", ToString(location)}});
  // The action captures the callback but not this object, so it can still run after another
  // publisher was installed.
  ServiceQueue::Post([onContinue = std::move(onContinue)] {
    Note("interstitial_continue");
    if (onContinue) onContinue();
  });
}

bool LocalPublisher::IsRewardedReady() {
  Note("rewarded_is_ready", {{"ready", true}});
  return true;
}

void LocalPublisher::ShowRewarded(const std::string& locationName, std::function<void(bool)> onResult) {
  Note("rewarded_show", {{"location", locationName}});
  ServiceQueue::Post([onResult = std::move(onResult)] {
    Note("rewarded_result", {{"rewarded", true}});
    // Calling an empty std::function throws, so the check lets callers pass none.
    if (onResult) onResult(true);
  });
}

void LocalPublisher::MissionStarted(std::int32_t missionId, const Dictionary& parameters) {
  auto fields = MissionFields(parameters);
  fields["missionId"] = std::int64_t{missionId};
  Note("mission_started", fields);
}

void LocalPublisher::MissionFailed(const Dictionary& parameters) {
  Note("mission_failed", MissionFields(parameters));
}

void LocalPublisher::MissionComplete(const Dictionary& parameters) {
  Note("mission_complete", MissionFields(parameters));
}

void LocalPublisher::MissionAbandoned(const Dictionary& parameters) {
  Note("mission_abandoned", MissionFields(parameters));
}

}  // namespace sdk
