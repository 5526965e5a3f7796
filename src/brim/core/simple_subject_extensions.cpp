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
  // The click handler holds the subject, so `OnClickAsSimpleSubject(b)->Subscribe(f)` keeps hearing
  // clicks; the subject is freed when the button's object goes.
  engine::Disposable click = button.onClick().Subscribe([subject] { subject->OnNext(); });
  button.sceneObject().destroying().Subscribe([click]() mutable { click.Dispose(); });
  return subject;
}

}  // namespace Brim::Core
