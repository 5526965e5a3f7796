/*
 * Requests a publisher interstitial, at start or through the Show operation, and turns the
 * publisher's continuation into EndEvent and its wired calls.
 */
#include "game/ads/vorn_interstitial_ads.h"

void VornInterstitialAds::Describe(engine::TypeBuilder& t) {
  t.Field("showOnAwake", &VornInterstitialAds::showOnAwake);
  t.Field("locations", &VornInterstitialAds::locations);
  t.Field("EndEventTargets", &VornInterstitialAds::EndEventTargets);
  t.Field("EndEventMethods", &VornInterstitialAds::EndEventMethods);
  t.Method("Show", &VornInterstitialAds::Show);
}

void VornInterstitialAds::OnStart() {
  if (showOnAwake) Show();
}

void VornInterstitialAds::Show() {
  // The publisher may continue after this component is gone.
  engine::Ref<VornInterstitialAds> self(this);
  sdk::Publisher::Service().ShowInterstitial(locations, [self] {
    // This check covers destruction before the continuation; InvokeAdEvent holds its own Ref for a
    // subscriber that destroys the component during the event.
    if (self) InvokeAdEvent(*self, self->EndEvent, self->EndEventTargets, self->EndEventMethods);
  });
}
