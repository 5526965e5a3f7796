#pragma once
// The contact recorder physics tests share: every collision and trigger callback its object gets,
// written as "<object> <kind>:<other>", so a test compares the whole sequence with the one it
// expects.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace testing_support {

class ContactLog : public engine::Behaviour {
 public:
  std::vector<std::string>* out = nullptr;
  void OnCollisionEnter(const engine::Collision& c) override { Add("enter", c); }
  void OnCollisionStay(const engine::Collision& c) override { Add("stay", c); }
  void OnCollisionExit(const engine::Collision& c) override { Add("exit", c); }
  void OnTriggerEnter(engine::Collider& other) override {
    out->push_back(name() + " trigger:" + other.sceneObject().name());
  }
  engine::Collision last;

 private:
  void Add(const char* kind, const engine::Collision& c) {
    last = c;
    out->push_back(name() + " " + kind + ":" + c.sceneObject->name());
  }
};

}  // namespace testing_support
