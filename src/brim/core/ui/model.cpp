#include "brim/core/ui/model.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Brim::Core {

EmptyCommunicable& EmptyCommunicable::Shared() {
  static EmptyCommunicable empty;
  return empty;
}

void EmptyCommunicable::Communicate(ICommunicable*) {
  engine::Log::Info("You are communicating to empty communicatable");
}

void AbstractModel::Dispose() {
  // Notifies first, so a listener whose subscription is kept in disposables_ still hears it.
  onDispose_.OnNext();
  disposables_.Dispose();
}

AbstractView::~AbstractView() { disposables_.Dispose(); }

void AbstractView::Dispose() {
  engine::Destroy(&sceneObject());
  onDispose_.OnNext();
}

ICommunicable* AbstractView::GetCommunicable() const {
  ICommunicable* c = communicable_.get();
  return c ? c : &EmptyCommunicable::Shared();
}

void AbstractView::MakeCommunication(AbstractView& receiver) {
  GetCommunicable()->Communicate(receiver.GetCommunicable());
}

}  // namespace Brim::Core
