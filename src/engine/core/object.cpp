#include "engine/core/object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint64_t> nextId{1};
}

Object::Object() : liveness_(std::make_shared<Liveness>()), id_(nextId++) { liveness_->object = this; }

Object::~Object() { liveness_->object = nullptr; }

}  // namespace engine
