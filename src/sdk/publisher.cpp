#include "sdk/publisher.h"

#include "engine/core/static_reset.h"
#include "sdk/local_publisher.h"

namespace sdk {

namespace {
std::unique_ptr<Publisher> service;
}  // namespace

Publisher& Publisher::Service() {
  engine::StaticResets::Add(&service, [] { service.reset(); });
  if (!service) service = std::make_unique<LocalPublisher>();
  return *service;
}

void Publisher::Install(std::unique_ptr<Publisher> replacement) {
  engine::StaticResets::Add(&service, [] { service.reset(); });
  service = std::move(replacement);
}

const char* ToString(PublisherLocation location) {
  switch (location) {
    case PublisherLocation::EuropeanUnion:
      return "EuropeanUnion";
    case PublisherLocation::USA:
      return "USA";
    case PublisherLocation::Unknown:
      break;
  }
  return "Unknown";
}

}  // namespace sdk
