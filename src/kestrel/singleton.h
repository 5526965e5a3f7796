#pragma once
// A component singleton made on demand: the first call finds one in the scenes or creates an object
// "<Type> (Singleton)" for it. Once the application quits or any instance is destroyed, it serves
// none for the rest of the run (late callers during shutdown must not resurrect it).
#include <mutex>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/core/world.h"

template <class T>
class Singleton : public engine::Behaviour {
 public:
  static T* Instance() {
    RegisterReset();
    if (m_ShuttingDown) {
      engine::Log::Warning("[Singleton] Instance '" + TypeName() + "' already destroyed. Returning null.");
      return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_Instance) {
      m_Instance = engine::FindObjectOfType<T>();
      if (!m_Instance) {
        auto& object = engine::CreateObject(TypeName() + " (Singleton)");
        m_Instance = &object.AddComponent<T>();
        engine::KeepAcrossSceneLoads(object);
      }
    }
    return m_Instance.get();
  }

  void OnApplicationQuit() override { m_ShuttingDown = true; }
  void OnDestroy() override { m_ShuttingDown = true; }

 protected:
  static inline bool m_ShuttingDown = false;
  static inline std::mutex m_Lock;
  static inline engine::Ref<T> m_Instance;

 private:
  static std::string TypeName() { return engine::TypeInfoOf<T>().name; }
  static void RegisterReset() {
    engine::StaticResets::Add(&m_Instance, [] {
      m_Instance.reset();
      m_ShuttingDown = false;
    });
  }
};
