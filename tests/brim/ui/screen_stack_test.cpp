// Models, views, presenters and the screen stack: who is disposed, what the history holds.
#include <string>
#include <vector>

#include "brim/core/ui/presenter.h"
#include "brim/core/ui/screen_manager.h"
#include "brim/core/ui/toolkit_error.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/test_world.h"

namespace {

using Brim::Core::AbstractModel;
using Brim::Core::AbstractPresenter;
using Brim::Core::AbstractView;
using Brim::Core::ICommunicable;
using Brim::Core::IScreenFactory;
using Brim::Core::ModelHandle;
using Brim::Core::ScreenManager;

// Every screen event in order, e.g. "show A1", "dispose A1".
using Journal = std::vector<std::string>;

// A model that writes its own disposal into the test's journal. The journal is held by reference,
// so it must outlive the model.
class JournalModel : public AbstractModel {
 public:
  JournalModel(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void Dispose() override {
    // Written before the base class disposes, so the entry comes ahead of anything the base
    // disposal sets off.
    journal_.push_back("dispose " + name_);
    AbstractModel::Dispose();
  }

 private:
  Journal& journal_;
  std::string name_;
};

// Stands for one screen. The stack keeps factories and not models, so going back to a screen makes
// a new model; the number in each id shows which one, as in A1 and then A2.
class Factory : public IScreenFactory {
 public:
  Factory(Journal& journal, std::string name, bool history)
      : journal_(journal), name_(std::move(name)), history_(history) {}
  // Tells the manager whether this screen is to be kept on the history when it is shown.
  bool History() const override { return history_; }
  ModelHandle Instantiate() override {
    // Counts up before use, so the first model of factory A is A1.
    const std::string id = name_ + std::to_string(++made_);
    journal_.push_back("show " + id);
    return ModelHandle(std::make_shared<JournalModel>(journal_, id));
  }

 private:
  Journal& journal_;
  std::string name_;
  bool history_;
  int made_ = 0;
};

class ScreenStack : public testing_support::TestWorld {
 protected:
  std::shared_ptr<Factory> Make(const std::string& name, bool history = true) {
    return std::make_shared<Factory>(journal, name, history);
  }
  // Copies the history, oldest first, as plain pointers, so a test can compare which factories are
  // there. The pointers own nothing; the test's shared pointers keep the factories alive.
  std::vector<IScreenFactory*> History() {
    std::vector<IScreenFactory*> out;
    for (auto& f : ScreenManager::Instance().history()) out.push_back(f.get());
    return out;
  }
  Journal journal;
};

TEST_F(ScreenStack, ScreenOffTheHistoryIsShownWithoutBeingKept) {
  auto& sm = ScreenManager::Instance();
  auto a = Make("A"), popup = Make("P", false);
  sm.Reset(a);
  // The current screen is disposed before the next is made, hence "dispose A1" ahead of "show P1".
  // The history still holds only A.
  sm.Transit(popup);
  EXPECT_EQ(History(), std::vector<IScreenFactory*>{a.get()});
  sm.Back();  // the popup had no history: nothing popped, A shown again
  EXPECT_EQ(History(), std::vector<IScreenFactory*>{a.get()});
  EXPECT_EQ(journal, (Journal{"show A1", "dispose A1", "show P1", "dispose P1", "show A2"}));
}

TEST_F(ScreenStack, ReplaceSwapsTheTop) {
  auto& sm = ScreenManager::Instance();
  auto a = Make("A"), b = Make("B"), c = Make("C");
  sm.Reset(a);
  sm.Transit(b);
  journal.clear();
  // B leaves the history and C takes its place in one step. A is not shown in between, so the
  // journal has no "show A2".
  sm.Replace(c);
  EXPECT_EQ(History(), (std::vector<IScreenFactory*>{a.get(), c.get()}));
  EXPECT_EQ(journal, (Journal{"dispose B1", "show C1"}));
  EXPECT_EQ(sm.current(), c);
}

TEST_F(ScreenStack, RootAndBackWalkTheHistory) {
  auto& sm = ScreenManager::Instance();
  auto a = Make("A"), b = Make("B"), c = Make("C");
  sm.Reset(a);
  sm.Transit(b);
  sm.Transit(c);
  sm.Back();
  EXPECT_EQ(History(), (std::vector<IScreenFactory*>{a.get(), b.get()}));
  // C was dropped from the history by Back, so it is pushed again and its factory makes C2.
  sm.Transit(c);
  journal.clear();
  // Drops everything above the first entry. Only the screen on show is disposed: B2 went when C2
  // was shown, so the journal holds just "dispose C2" and "show A2".
  sm.Root();
  EXPECT_EQ(History(), std::vector<IScreenFactory*>{a.get()});
  EXPECT_EQ(journal, (Journal{"dispose C2", "show A2"}));
  // Reload shows the current screen afresh, so the same factory makes a third model.
  sm.Reload();
  EXPECT_EQ(journal.back(), "show A3");
}

TEST_F(ScreenStack, DequeueTakesTheQueueFirstThenPeeksTheHistory) {
  auto& sm = ScreenManager::Instance();
  auto a = Make("A"), q1 = Make("Q1"), q2 = Make("Q2");
  sm.Reset(a);
  sm.Enque(q1);
  sm.Enque(q2);
  // The waiting queue gives its factories back in the order they came: q1, then q2.
  EXPECT_EQ(sm.Dequeue(), q1);
  EXPECT_EQ(sm.Dequeue(), q2);
  // With the queue empty, the top of the history is returned but not removed, so asking again
  // would give A again.
  EXPECT_EQ(sm.Dequeue(), a);
  EXPECT_EQ(History(), std::vector<IScreenFactory*>{a.get()}) << "the top stays on the stack";
  sm.Enque(q1);
  // Reset also empties the waiting queue, so factories queued for an earlier flow do not come up
  // later.
  sm.Reset(a);
  EXPECT_TRUE(sm.waiting().empty());
}

TEST_F(ScreenStack, OperationsNeedingAHistoryFailWhenItIsEmpty) {
  auto& sm = ScreenManager::Instance();
  // These three need at least one entry to work on and throw without it. Back is the exception and
  // does nothing.
  EXPECT_THROW(sm.Root(), Brim::Core::ToolkitError);
  EXPECT_THROW(sm.Reload(), Brim::Core::ToolkitError);
  EXPECT_THROW(sm.Dequeue(), Brim::Core::ToolkitError);
  sm.Back();  // nothing to go back to: nothing happens
  EXPECT_TRUE(journal.empty());
}

TEST_F(ScreenStack, AFreshEngineStartsWithAnEmptyStack) {
  ScreenManager::Instance().Reset(Make("A"));
  // The manager is reached through a static Instance, so its state has to be cleared with the
  // engine or screens would leak from one run into the next.
  Restart();
  EXPECT_TRUE(ScreenManager::Instance().history().empty());
  EXPECT_EQ(ScreenManager::Instance().current(), nullptr);
}

// A view that records what it hears through its communicable.
class TalkingView : public AbstractView {
 public:
  // Lets a test make one view address another directly.
  void Tell(AbstractView& other) { MakeCommunication(other); }
};

// Remembers who spoke last. The pointer is not owned, so it is valid only while the sender lives.
class TalkModel : public AbstractModel {
 public:
  void Communicate(ICommunicable* from) override { heardFrom = from; }
  ICommunicable* heardFrom = nullptr;
};

class ViewModel : public testing_support::TestWorld {};

TEST_F(ViewModel, PresenterLinksViewsToTheModelAndTearsThemDown) {
  auto model = std::make_shared<TalkModel>();
  auto& viewObject = engine::CreateObject("View");
  auto& view = viewObject.AddComponent<TalkingView>();
  auto& plainObject = engine::CreateObject("Plain");
  auto& plain = plainObject.AddComponent<engine::Behaviour>();
  int disposed = 0;
  auto sub = view.OnDispose().Subscribe([&] { ++disposed; });

  // The presenter takes plain behaviours as well as views. A view is linked to the model, while
  // the plain one is only kept so that it can be torn down with the rest.
  AbstractPresenter presenter(ModelHandle(model), &view, &plain);
  EXPECT_EQ(view.GetCommunicable(), model.get());
  EXPECT_EQ(presenter.views().size(), 2u);

  auto& otherObject = engine::CreateObject("Other");
  auto& other = otherObject.AddComponent<TalkingView>();
  view.Tell(other);
  // The model hears the other view's communicable, not the view itself.
  EXPECT_EQ(model->heardFrom, other.GetCommunicable());

  presenter.Dispose();
  // Listeners are told during Dispose itself, but the objects are looked for only after a frame.
  // Other was never given to the presenter and so stays.
  EXPECT_EQ(disposed, 1);
  StepFrames(1);
  EXPECT_EQ(engine::Find("View"), nullptr);
  EXPECT_EQ(engine::Find("Plain"), nullptr);
  EXPECT_NE(engine::Find("Other"), nullptr);
}

TEST_F(ViewModel, UnlinkedViewTalksToTheEmptyCommunicable) {
  auto& a = engine::CreateObject("A").AddComponent<TalkingView>();
  auto& b = engine::CreateObject("B").AddComponent<TalkingView>();
  a.Tell(b);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "You are communicating to empty communicatable"));
}

TEST_F(ViewModel, ModelDisposalNotifiesThenReleases) {
  AbstractModel model;
  std::vector<std::string> order;
  // Added before the listener subscribes, so the order found below comes from Dispose and not from
  // the order of registration.
  model.disposables().Add(engine::Disposable([&] { order.push_back("released"); }));
  auto sub = model.OnDispose().Subscribe([&] { order.push_back("notified"); });
  model.Dispose();
  EXPECT_EQ(order, (std::vector<std::string>{"notified", "released"}));
}

TEST_F(ViewModel, HandleToADestroyedViewReadsEmpty) {
  auto& view = engine::CreateObject("View").AddComponent<TalkingView>();
  // A handle made from a view's pointer only watches it: the scene owns the view, and the handle
  // reads null once the object is gone. The shared pointer form used for models elsewhere is
  // different, as it holds the model.
  ModelHandle handle(&view);
  EXPECT_EQ(handle.get(), &view);
  view.Dispose();
  StepFrames(1);
  EXPECT_EQ(handle.get(), nullptr);
}

// Views as screens: moving on destroys the previous screen's object.
class ViewFactory : public IScreenFactory {
 public:
  explicit ViewFactory(std::string name) : name_(std::move(name)) {}
  bool History() const override { return true; }
  ModelHandle Instantiate() override {
    // The new object belongs to the scene, so the returned handle does not keep it alive.
    return ModelHandle(&engine::CreateObject(name_).AddComponent<TalkingView>());
  }

 private:
  std::string name_;
};

TEST_F(ViewModel, ScreenStackDisposesViewScreens) {
  auto& sm = ScreenManager::Instance();
  sm.Reset(std::make_shared<ViewFactory>("Menu"));
  sm.Transit(std::make_shared<ViewFactory>("Shop"));
  StepFrames(1);
  EXPECT_EQ(engine::Find("Menu"), nullptr);
  EXPECT_NE(engine::Find("Shop"), nullptr);
  // Menu's first object was destroyed when Shop came up, so Back has to have the factory create a
  // new one under the same name.
  sm.Back();
  StepFrames(1);
  EXPECT_EQ(engine::Find("Shop"), nullptr);
  EXPECT_NE(engine::Find("Menu"), nullptr);
}

}  // namespace
