/*
 * Show takes one of two paths. With no ad ready it raises NotLoadedEvent at once and stops;
 * otherwise the publisher's result callback raises EndEvent and then either RewardEvent or
 * FailedEvent. Each goes through InvokeAdEvent, so code subscribers run before the wired calls.
 */
#include "game/ads/vorn_reward_ads.h"

#include "sdk/publisher.h"

void VornRewardAds::Describe(engine::TypeBuilder& t) {
  t.Field("showOnAwake", &VornRewardAds::showOnAwake);
  t.Field("locationName", &VornRewardAds::locationName);
  t.Field("EndEventTargets", &VornRewardAds::EndEventTargets);
  t.Field("EndEventMethods", &VornRewardAds::EndEventMethods);
  t.Field("RewardEventTargets", &VornRewardAds::RewardEventTargets);
  t.Field("RewardEventMethods", &VornRewardAds::RewardEventMethods);
  t.Field("FailedEventTargets", &VornRewardAds::FailedEventTargets);
  t.Field("FailedEventMethods", &VornRewardAds::FailedEventMethods);
  t.Field("NotLoadedEventTargets", &VornRewardAds::NotLoadedEventTargets);
  t.Field("NotLoadedEventMethods", &VornRewardAds::NotLoadedEventMethods);
  t.Method("Show", &VornRewardAds::Show);
}

void VornRewardAds::OnCreate() {
  // With no ad ready, NotLoadedEvent is raised from inside OnCreate itself.
  if (showOnAwake) Show();
}

void VornRewardAds::Show() {
  auto& publisher = sdk::Publisher::Service();
  if (!publisher.IsRewardedReady()) {
    InvokeAdEvent(*this, NotLoadedEvent, NotLoadedEventTargets, NotLoadedEventMethods);
    return;
  }
  engine::Ref<VornRewardAds> self(this);
  publisher.ShowRewarded(locationName, [self](bool rewarded) {
    if (!self) return;
    InvokeAdEvent(*self, self->EndEvent, self->EndEventTargets, self->EndEventMethods);
    // Tested again because an EndEvent handler may have destroyed the component; in that case
    // neither outcome event follows.
    if (!self) return;
    if (rewarded) {
      InvokeAdEvent(*self, self->RewardEvent, self->RewardEventTargets, self->RewardEventMethods);
    } else {
      InvokeAdEvent(*self, self->FailedEvent, self->FailedEventTargets, self->FailedEventMethods);
    }
  });
}
