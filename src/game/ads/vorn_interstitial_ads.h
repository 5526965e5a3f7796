#pragma once
// Scene component: a publisher interstitial; EndEvent runs when the publisher continues.
#include "engine/core/component.h"
#include "game/ads/ad_event_list.h"
#include "sdk/publisher.h"

class VornInterstitialAds : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  bool showOnAwake = true;
  sdk::PublisherLocation locations = sdk::PublisherLocation::USA;
  engine::Event<> EndEvent;
  AdCallTargets EndEventTargets;
  AdCallMethods EndEventMethods;

  void Show();

  void OnStart() override;
};
