#pragma once
// Scene component: a publisher rewarded ad. On the result EndEvent runs, then RewardEvent when
// the reward was earned, else FailedEvent; NotLoadedEvent when no ad is ready.
#include <string>

#include "engine/core/component.h"
#include "game/ads/ad_event_list.h"

class VornRewardAds : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  bool showOnAwake = true;
  std::string locationName = "analyticsLocation";
  engine::Event<> EndEvent;
  engine::Event<> RewardEvent;
  engine::Event<> FailedEvent;
  engine::Event<> NotLoadedEvent;
  AdCallTargets EndEventTargets, RewardEventTargets, FailedEventTargets, NotLoadedEventTargets;
  AdCallMethods EndEventMethods, RewardEventMethods, FailedEventMethods, NotLoadedEventMethods;

  void Show();

  void OnCreate() override;
};
