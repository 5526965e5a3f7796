/*
 * Keeps the publisher in one file-level slot, filled with a LocalPublisher on first use, and turns
 * locations into text.
 */
#include "sdk/publisher.h"

#include "sdk/local_publisher.h"
#include "sdk/service_slot.h"

namespace sdk {

namespace {
ServiceSlot<Publisher, LocalPublisher> service;
}  // namespace

Publisher& Publisher::Service() { return service.Get(); }

void Publisher::Install(std::unique_ptr<Publisher> replacement) { service.Install(std::move(replacement)); }

const char* ToString(PublisherLocation location) {
  switch (location) {
    case PublisherLocation::EuropeanUnion:
      return "EuropeanUnion";
    case PublisherLocation::USA:
      return "USA";
    case PublisherLocation::Unknown:
      break;
  }
  // Shared by Unknown and by values outside the enum.
  return "Unknown";
}

}  // namespace sdk
