#pragma once
// The one installed service of a kind: made as `Default` on first use unless another was
// installed, and dropped by every fresh engine (a launch or a test starts with the default).
#include <memory>
#include <utility>

#include "engine/core/static_reset.h"

namespace sdk {

template <class Service, class Default>
class ServiceSlot {
 public:
  Service& Get() {
    RegisterReset();
    if (!service_) service_ = std::make_unique<Default>();
    return *service_;
  }
  void Install(std::unique_ptr<Service> replacement) {
    RegisterReset();
    service_ = std::move(replacement);
  }

 private:
  void RegisterReset() {
    engine::StaticResets::Add(this, [this] { service_.reset(); });
  }
  std::unique_ptr<Service> service_;
};

}  // namespace sdk
