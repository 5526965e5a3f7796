/*
 * Passes show and hide on to the publisher service, from wired calls or at creation.
 */
#include "game/ads/vorn_banner_ads.h"

#include "sdk/publisher.h"

void VornBannerAds::Describe(engine::TypeBuilder& t) {
  t.Field("setupOnAwake", &VornBannerAds::setupOnAwake);
  t.Field("showOnAwake", &VornBannerAds::showOnAwake);
  t.Method("Show", &VornBannerAds::Show);
  t.Method("Hide", &VornBannerAds::Hide);
}

void VornBannerAds::OnCreate() {
  // The two flags are independent: with the defaults (false, then true) the banner is shown
  // without a Setup call from here.
  if (setupOnAwake) sdk::Publisher::Service().Setup();
  if (showOnAwake) Show();
}

void VornBannerAds::Show() { sdk::Publisher::Service().ShowBanner(); }

void VornBannerAds::Hide() { sdk::Publisher::Service().HideBanner(); }
