#include "brim/core/simple_subject_extensions.h"

#include "engine/core/scene_object.h"

namespace Brim::Core {

engine::Disposable SimpleSubjectExtensions::SimpleSubscribe(engine::Button& button,
                                                            std::function<void()> action) {
  return button.onClick().Subscribe(std::move(action));
}

engine::Disposable SimpleSubjectExtensions::OnClickAsSimpleObservable(engine::Button& button,
                                                                      std::function<void()> action) {
  return SimpleSubscribe(button, std::move(action));
}

std::shared_ptr<SimpleSubject> SimpleSubjectExtensions::OnClickAsSimpleSubject(engine::Button& button) {
  auto subject = std::make_shared<SimpleSubject>();
  // The subject belongs to the caller: a click after it was dropped goes nowhere.
  std::weak_ptr<SimpleSubject> weak = subject;
  engine::Disposable click = button.onClick().Subscribe([weak] {
    if (auto s = weak.lock()) s->OnNext();
  });
  button.sceneObject().destroying().Subscribe([click]() mutable { click.Dispose(); });
  return subject;
}

}  // namespace Brim::Core
