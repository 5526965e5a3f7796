#pragma once
// Identity of engine objects and the weak reference everything outside the owner holds.
//
// An Object owns a small liveness block; Ref<T> shares the block, not the object. When the object
// is destroyed the block is cleared, so every Ref to it reads empty from then on: a destroyed object
// is never reached through a dangling pointer.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Object;

// Dereferencing an empty Ref is a bug in the caller: checked builds stop there, naming the type.
#if !defined(NDEBUG) || defined(SKYWHEEL_CHECKED)
#define SKYWHEEL_CHECK_REFS 1
#else
#define SKYWHEEL_CHECK_REFS 0
#endif
[[noreturn]] void EmptyRefDereferenced(const char* function);

struct Liveness {
  Object* object = nullptr;
};

class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // A number unique to this object for the life of the process.
  std::uint64_t instanceId() const { return id_; }
  // True until destruction has begun (after OnDestroy callbacks the object is no longer alive).
  bool alive() const { return liveness_->object != nullptr; }
  const std::shared_ptr<Liveness>& liveness() const { return liveness_; }

 protected:
  // Called by the destroy procedure once the last callbacks have run: Refs read empty from here on.
  void MarkDestroyed() { liveness_->object = nullptr; }
  friend class SceneObject;

 private:
  std::shared_ptr<Liveness> liveness_;
  std::uint64_t id_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit on purpose, a Ref is made from a pointer everywhere
    if (object) liveness_ = static_cast<const Object*>(object)->liveness();
  }
  Ref(T& object) : Ref(&object) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const {
    if (!liveness_ || !liveness_->object) return nullptr;
    return static_cast<T*>(liveness_->object);
  }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { liveness_.reset(); }

  // Points the reference at another object (used when a cloned subtree remaps its references).
  void RebindTo(Object* object) {
    if (object) {
      liveness_ = object->liveness();
    } else {
      liveness_.reset();
    }
  }
  Object* rawObject() const { return liveness_ ? liveness_->object : nullptr; }

 private:
  T* Checked() const {
    T* object = get();
#if SKYWHEEL_CHECK_REFS
    if (!object) EmptyRefDereferenced(__PRETTY_FUNCTION__);  // the signature names T
#endif
    return object;
  }
  std::shared_ptr<Liveness> liveness_;
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace engine
