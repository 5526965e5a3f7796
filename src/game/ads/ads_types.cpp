/*
 * Enters the ad components in the type registry so that scene content can use them; a further
 * component of this kind needs its own line here.
 */
#include "game/ads/ads_types.h"

#include "engine/core/component.h"
#include "game/ads/vorn_banner_ads.h"
#include "game/ads/vorn_interstitial_ads.h"
#include "game/ads/vorn_mission.h"
#include "game/ads/vorn_reward_ads.h"
#include "game/ads/vorn_setup.h"

void RegisterAdsTypes() {
  engine::TypeRegistry::Register<VornBannerAds>();
  engine::TypeRegistry::Register<VornInterstitialAds>();
  engine::TypeRegistry::Register<VornRewardAds>();
  engine::TypeRegistry::Register<VornMission>();
  engine::TypeRegistry::Register<VornSetup>();
}
