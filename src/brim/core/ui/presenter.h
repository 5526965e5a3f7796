#pragma once
// A presenter ties one model to its views: each view that is an AbstractView talks through the
// model, and disposing the presenter tears the views down (the model is left to its owner).
#include <vector>

#include "brim/core/ui/model.h"

namespace Brim::Core {

class AbstractPresenter {
 public:
  AbstractPresenter(ModelHandle model, engine::Component* view, engine::Component* view2 = nullptr,
                    engine::Component* view3 = nullptr, engine::Component* view4 = nullptr,
                    engine::Component* view5 = nullptr);
  AbstractPresenter(ModelHandle model, const std::vector<engine::Component*>& views);
  virtual ~AbstractPresenter() = default;
  AbstractPresenter(const AbstractPresenter&) = delete;
  AbstractPresenter& operator=(const AbstractPresenter&) = delete;

  virtual void Dispose();

  IModel* model() const { return _model.get(); }
  const std::vector<engine::Ref<engine::Component>>& views() const { return _views; }

 protected:
  engine::CompositeDisposable disposables;
  ModelHandle _model;
  std::vector<engine::Ref<engine::Component>> _views;

 private:
  void Bind();
};

}  // namespace Brim::Core
