#pragma once
// Button clicks as simple subjects and subscriptions.
#include <functional>
#include <memory>

#include "brim/core/simple_subject.h"
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace Brim::Core {

class SimpleSubjectExtensions {
 public:
  // Each click of `button` calls `action` until the returned subscription is disposed.
  static engine::Disposable SimpleSubscribe(engine::Button& button, std::function<void()> action);
  static engine::Disposable OnClickAsSimpleObservable(engine::Button& button, std::function<void()> action);
  // A new subject raised by every click; it lives (and the link holds) until the button's scene
  // object is destroyed, whether or not the caller keeps the pointer.
  static std::shared_ptr<SimpleSubject> OnClickAsSimpleSubject(engine::Button& button);
};

}  // namespace Brim::Core
