/*
 * Gives each object its id and liveness block, and ends the program with a message when an empty
 * Ref is reported.
 */
#include "engine/core/object.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {
std::atomic<std::uint64_t> nextId{1};
}

Object::Object() : liveness_(std::make_shared<Liveness>()), id_(nextId++) { liveness_->object = this; }

// The block may outlive the object through Refs that share it, so it is cleared and not just
// released.
Object::~Object() { liveness_->object = nullptr; }

void EmptyRefDereferenced(const char* function) {
  // `function` reads "T* engine::Ref<T>::Checked() const [with T = ...]": keep the type.
  std::string where(function);
  const auto at = where.find("T = ");
  // Takes the text after "T = " up to the next ; or ], or the whole signature when there is no
  // such mark.
  const std::string type = at == std::string::npos ? where : where.substr(at + 4, where.find_first_of(";]", at) - at - 4);
  Log::Error("Dereferenced an empty Ref<" + type + ">");
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
