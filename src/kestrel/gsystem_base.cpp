/*
 * Registers the system object and starts its input manager on creation, and hands the registered
 * object out by a checked cast.
 */
#include "kestrel/gsystem_base.h"

#include "engine/core/log.h"
#include "kestrel/input/input_manager.h"

namespace Kestrel {

void GSystemBase::OnCreate() {
  Internal::SingletonMono<GSystemBase>::OnCreate();
  if (inputManager) inputManager->Init();
}

}  // namespace Kestrel

GSystem* GSystem::instance() {
  Kestrel::GSystemBase* base = Kestrel::Internal::SingletonMono<Kestrel::GSystemBase>::instance();
  if (!base) return nullptr;
  auto* system = dynamic_cast<GSystem*>(base);
  // No registered object gives null silently; one of another kind gives null and this log line.
  if (!system) engine::Log::Error("GSystem.instance: the registered system object is not a GSystem");
  return system;
}
