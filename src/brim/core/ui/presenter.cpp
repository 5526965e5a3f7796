/*
 * Ties one model to several view components: construction hands the model to each view as its
 * communicable, and Dispose ends the presenter's subscriptions before tearing the views down. The
 * model itself is left undisposed.
 */
#include "brim/core/ui/presenter.h"

#include "engine/core/world.h"

namespace Brim::Core {

AbstractPresenter::AbstractPresenter(ModelHandle model, engine::Component* view, engine::Component* view2,
                                     engine::Component* view3, engine::Component* view4,
                                     engine::Component* view5)
    : _model(std::move(model)) {
  // Stored even when null; Bind and Dispose skip empty entries.
  _views.emplace_back(view);
  for (engine::Component* v : {view2, view3, view4, view5}) {
    if (v) _views.emplace_back(v);
  }
  Bind();
}

AbstractPresenter::AbstractPresenter(ModelHandle model, const std::vector<engine::Component*>& views)
    : _model(std::move(model)) {
  for (engine::Component* v : views) _views.emplace_back(v);
  Bind();
}

void AbstractPresenter::Bind() {
  for (auto& v : _views) {
    engine::Component* c = v.get();
    if (!c) continue;
    if (auto* view = c->GetComponent<AbstractView>()) view->SetCommunicable(Guarded<ICommunicable>(_model));
  }
}

void AbstractPresenter::Dispose() {
  disposables.Dispose();
  for (auto& v : _views) {
    engine::Component* c = v.get();
    if (!c) continue;
    if (auto* view = c->GetComponent<AbstractView>()) {
      view->Dispose();
    } else {
      // A component with no AbstractView on its object has no OnDispose to raise, so the object is
      // destroyed directly.
      engine::Destroy(&c->sceneObject());
    }
  }
}

}  // namespace Brim::Core
