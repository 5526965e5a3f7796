// Button clicks as subscriptions and subjects.
#include "brim/core/simple_subject_extensions.h"

#include "engine/core/world.h"
#include "support/test_world.h"

namespace {

using Brim::Core::SimpleSubjectExtensions;

class ButtonSubjects : public testing_support::TestWorld {};

TEST_F(ButtonSubjects, SubscriptionsFollowClicksUntilDisposed) {
  auto& button = engine::CreateObject("Button").AddComponent<engine::Button>();
  int a = 0, b = 0;
  auto subA = SimpleSubjectExtensions::SimpleSubscribe(button, [&] { ++a; });
  // Both calls return a subscription of their own, so ending one leaves the other listening. The
  // first click reaches both and the second only b, giving 1 and 2.
  auto subB = SimpleSubjectExtensions::OnClickAsSimpleObservable(button, [&] { ++b; });
  button.Click();
  subA.Dispose();
  button.Click();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}

// Clicks its button while the object is being destroyed, when the subject link is already cut.
class LateClicker : public engine::Behaviour {
 public:
  void OnDestroy() override {
    // Raises the click event directly, without going through Click.
    if (auto* button = GetComponent<engine::Button>()) button->onClick().Raise();
  }
};

TEST_F(ButtonSubjects, SubjectStopsWithTheButtonsObject) {
  auto& object = engine::CreateObject("Button");
  auto& button = object.AddComponent<engine::Button>();
  // Added so that a click does happen during destruction; without it the last check would pass
  // even if the link were never cut.
  object.AddComponent<LateClicker>();
  auto subject = SimpleSubjectExtensions::OnClickAsSimpleSubject(button);
  int heard = 0;
  auto sub = subject->Subscribe([&] { ++heard; });
  button.Click();
  EXPECT_EQ(heard, 1);
  engine::Destroy(&object);
  StepFrames(1);
  EXPECT_EQ(heard, 1) << "the click during destruction no longer reaches the subject";
}

TEST_F(ButtonSubjects, DroppedSubjectHearsClicksUntilTheButtonGoes) {
  auto& object = engine::CreateObject("Button");
  auto& button = object.AddComponent<engine::Button>();
  int heard = 0;
  // Nobody keeps the subject: the link lives as long as the button's object.
  auto sub = SimpleSubjectExtensions::OnClickAsSimpleSubject(button)->Subscribe([&] { ++heard; });
  // The test holds only a weak reference, so whatever keeps the subject alive is on the button's
  // side. Asking for a subject again must not make the first listener hear a click twice: two
  // clicks still give 2.
  std::weak_ptr<Brim::Core::SimpleSubject> watch = SimpleSubjectExtensions::OnClickAsSimpleSubject(button);
  button.Click();
  button.Click();
  EXPECT_EQ(heard, 2);
  EXPECT_FALSE(watch.expired());
  engine::Destroy(&object);
  StepFrames(1);
  EXPECT_TRUE(watch.expired()) << "the subject is freed with its button";
}

}  // namespace
