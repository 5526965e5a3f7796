#pragma once
// The model-view-presenter skeleton of screens: communicables, models (plain or views on scene
// objects), and the handle by which the screen stack and presenters hold a model.
//
// A plain model (AbstractModel) is owned through std::shared_ptr by whoever keeps it; a view
// (AbstractView) is a component owned by its scene object, so handles to it read empty once the
// object is destroyed.
#include <memory>

#include "brim/core/simple_subject.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/scene_object.h"

namespace Brim::Core {

class ICommunicable {
 public:
  virtual ~ICommunicable() = default;
  virtual void Communicate(ICommunicable* communicatable) = 0;
};

// Stands in until a view is given its model: says so when spoken to.
class EmptyCommunicable : public ICommunicable {
 public:
  static EmptyCommunicable& Shared();
  void Communicate(ICommunicable* communicatable) override;
};

class IModel : public ICommunicable {
 public:
  virtual void Dispose() = 0;
  virtual engine::CompositeDisposable& disposables() = 0;
  virtual engine::SceneObject* GetSceneObject() = 0;
  virtual SimpleSubject& OnDispose() = 0;
};

// A model or communicable held without owning it when it lives on a scene object, or shared when
// it is a plain object; get() is null once a held component is destroyed.
template <class I>
class Guarded {
 public:
  Guarded() = default;
  Guarded(std::nullptr_t) {}
  Guarded(std::shared_ptr<I> shared) : raw_(shared.get()), shared_(std::move(shared)) { Watch(); }
  // Not owned: a component is watched for destruction; a plain object must outlive the handle.
  Guarded(I* raw) : raw_(raw) { Watch(); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, I*>>>
  Guarded(const Guarded<U>& other)
      : raw_(other.get()), shared_(other.shared()), object_(other.object()), watched_(other.watched()) {}

  I* get() const {
    if (watched_ && !object_) return nullptr;
    return raw_;
  }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  const std::shared_ptr<I>& shared() const { return shared_; }
  const engine::Ref<engine::Object>& object() const { return object_; }
  bool watched() const { return watched_; }

 private:
  void Watch() {
    if (auto* o = dynamic_cast<engine::Object*>(raw_)) {
      object_ = o;
      watched_ = true;
    }
  }
  I* raw_ = nullptr;
  std::shared_ptr<I> shared_;
  engine::Ref<engine::Object> object_;
  bool watched_ = false;
};

using ModelHandle = Guarded<IModel>;

class AbstractModel : public IModel {
 public:
  void Dispose() override;
  void Communicate(ICommunicable*) override {}
  engine::CompositeDisposable& disposables() override { return disposables_; }
  engine::SceneObject* GetSceneObject() override { return sceneObject_.get(); }
  void SetSceneObject(engine::SceneObject* object) { sceneObject_ = object; }
  SimpleSubject& OnDispose() override { return onDispose_; }

 private:
  SimpleSubject onDispose_;
  engine::CompositeDisposable disposables_;
  engine::Ref<engine::SceneObject> sceneObject_;
};

class AbstractView : public engine::Behaviour, public IModel {
 public:
  // Destroys the view's scene object, then notifies OnDispose. The view's own subscriptions are
  // released with the object, not here.
  void Dispose() override;
  void Communicate(ICommunicable*) override {}
  engine::CompositeDisposable& disposables() override { return disposables_; }
  engine::SceneObject* GetSceneObject() override { return &sceneObject(); }
  SimpleSubject& OnDispose() override { return onDispose_; }

  void SetCommunicable(Guarded<ICommunicable> communicable) { communicable_ = std::move(communicable); }
  ICommunicable* GetCommunicable() const;

  ~AbstractView() override;

 protected:
  // Speaks to `receiver` through the models: our communicable hears of the receiver's.
  void MakeCommunication(AbstractView& receiver);
  Guarded<ICommunicable> communicable_;

 private:
  SimpleSubject onDispose_;
  engine::CompositeDisposable disposables_;
};

}  // namespace Brim::Core
