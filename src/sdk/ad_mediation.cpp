/*
 * Keeps the platform, the agent and its maker in file-level variables that one static reset
 * returns to their defaults. The setters and Agent() register that reset before they touch this
 * state, while Platform() and HasAgent() only read it.
 */
#include "sdk/ad_mediation.h"

#include "engine/core/static_reset.h"
#include "sdk/simulated_ad_network.h"

namespace sdk {

namespace {

AdPlatform platform = AdPlatform::Editor;
std::unique_ptr<AdMediation> agent;
std::function<std::unique_ptr<AdMediation>()> maker;

void RegisterReset() {
  engine::StaticResets::Add(&agent, [] {
    agent.reset();
    maker = nullptr;
    platform = AdPlatform::Editor;
  });
}

}  // namespace

AdPlatform AdMediation::Platform() { return platform; }

void AdMediation::SetPlatform(AdPlatform value) {
  RegisterReset();
  platform = value;
}

AdMediation& AdMediation::Agent() {
  RegisterReset();
  if (!agent) agent = maker ? maker() : std::make_unique<SimulatedAdNetwork>(SimulatedAdSettings{});
  return *agent;
}

bool AdMediation::HasAgent() { return agent != nullptr; }

void AdMediation::SetAgentMaker(std::function<std::unique_ptr<AdMediation>()> value) {
  RegisterReset();
  maker = std::move(value);
  // Ends references handed out earlier by Agent(); its next call builds from the new maker.
  agent.reset();
}

}  // namespace sdk
