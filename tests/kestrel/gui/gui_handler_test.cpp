// The handler's status machine, panel creation and its errors, the manager's guards, the panel base.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/selectable.h"
#include "gui_test_support.h"

namespace gui_testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Takes panel handlers through showing and hiding and checks three things at each step: the
// status, the calls the panel hears and whether its object is active. Init makes the panel from a
// template under GUIRoot, Show and Hide start a transition, and stepping time lets it complete, or
// it completes inside the call when there is no animation. The panels write to one shared call
// list, so tests clear it before the step they want to observe. The last test goes through the
// manager, which reaches handlers by list index.
class OtherHandler : public GUIHandlerBase {};

class GuiHandlerTest : public GuiWorld {
 protected:
  // A handler with a scripted slide in and out, half a second each.
  TestHandler& Scripted(GUIHideAction action = GUIHideAction::Disable) {
    TestHandler& h = MakeHandler("Prefabs/GUI/Recording", GUIAnimationType::Scripting);
    h.showAnim = GUIAnimShowHide::MoveHorizontal;
    // The curve gives the distance from the resting place: 1 to 0 slides the panel in, and the
    // hide curve's 0 to 1 slides it out again.
    h.showCurve = engine::AnimationCurve::Linear(0, 1, 0.5f, 0);
    h.hideAnim = GUIAnimShowHide::MoveHorizontal;
    h.hideCurve = engine::AnimationCurve::Linear(0, 0, 0.5f, 1);
    h.hideAction = action;
    return h;
  }
  // Brings a fresh scripted handler to `status` by the public calls.
  void Reach(TestHandler& h, GUIStatus status) {
    // Waiting 0.6 s outlasts the half-second slide, so a settled status has been reached; the two
    // moving statuses are left right after the call that starts them.
    switch (status) {
      case GUIStatus::Invalid: break;
      case GUIStatus::Ready: ASSERT_TRUE(h.Init()); break;
      case GUIStatus::Showing: h.Show({}); break;
      case GUIStatus::Showed: h.Show({}); StepSeconds(0.6); break;
      case GUIStatus::Hiding: h.Show({}); StepSeconds(0.6); h.Hide({}); break;
      case GUIStatus::Hidden: h.Show({}); StepSeconds(0.6); h.Hide({}); StepSeconds(0.6); break;
    }
    ASSERT_EQ(h.status, status);
    // Calls made on the way to the status are dropped, so the test sees only those of its own
    // step.
    Calls().clear();
  }
};

// One line of the status table: the start, the call to make, what must hold as soon as it returns,
// and the status once any slide has had time to finish.
struct Row {
  GUIStatus from;
  bool show;  // else hide
  GUIStatus after;
  std::vector<std::string> calls;  // what the panel hears inside the call
  GUIStatus settled;               // a second later
};

TEST_F(GuiHandlerTest, ShowAndHideFollowTheStatusTable) {
  const std::vector<Row> rows = {
      {GUIStatus::Invalid, true, GUIStatus::Showing, {"Show(0) active=1", "OnBeginShowing"}, GUIStatus::Showed},
      {GUIStatus::Ready, true, GUIStatus::Showing, {"Show(0) active=1", "OnBeginShowing"}, GUIStatus::Showed},
      {GUIStatus::Hidden, true, GUIStatus::Showing, {"Show(0) active=1", "OnBeginShowing"}, GUIStatus::Showed},
      // The hide is stopped without completing: no OnEndHidding, no panel Hide.
      {GUIStatus::Hiding, true, GUIStatus::Showing, {"Show(0) active=1", "OnBeginShowing"}, GUIStatus::Showed},
      {GUIStatus::Showing, true, GUIStatus::Showing, {}, GUIStatus::Showed},
      {GUIStatus::Showed, true, GUIStatus::Showed, {}, GUIStatus::Showed},
      {GUIStatus::Invalid, false, GUIStatus::Invalid, {}, GUIStatus::Invalid},
      {GUIStatus::Ready, false, GUIStatus::Hiding, {"OnBeginHidding"}, GUIStatus::Hidden},
      {GUIStatus::Showed, false, GUIStatus::Hiding, {"OnBeginHidding"}, GUIStatus::Hidden},
      // The show is stopped without completing: no OnEndShowing.
      {GUIStatus::Showing, false, GUIStatus::Hiding, {"OnBeginHidding"}, GUIStatus::Hidden},
      {GUIStatus::Hiding, false, GUIStatus::Hiding, {}, GUIStatus::Hidden},
      {GUIStatus::Hidden, false, GUIStatus::Hidden, {}, GUIStatus::Hidden},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(ToString(row.from)) + (row.show ? " + Show" : " + Hide"));
    TestHandler& h = Scripted();
    Reach(h, row.from);
    if (row.show) {
      // Show returns true even when the panel is already showing or shown and the call changes
      // nothing.
      EXPECT_TRUE(h.Show({}));
    } else {
      h.Hide({});
    }
    EXPECT_EQ(h.status, row.after);
    EXPECT_EQ(Calls(), row.calls);
    Calls().clear();
    StepSeconds(1.0);
    EXPECT_EQ(h.status, row.settled);
    // End calls are expected whenever a slide was running after the call, even one started
    // earlier: Show on a handler in Showing does nothing itself, but the slide under way still
    // completes.
    if (row.settled == GUIStatus::Showed && row.after == GUIStatus::Showing) {
      EXPECT_THAT(Calls(), ElementsAre("OnEndShowing"));
      EXPECT_TRUE(h.guiObject->activeSelf());
    } else if (row.settled == GUIStatus::Hidden && row.after == GUIStatus::Hiding) {
      // The panel's own Hide runs while its object is still active; the object is switched off
      // after it.
      EXPECT_THAT(Calls(), ElementsAre("OnEndHidding", "Hide active=1"));
      EXPECT_FALSE(h.guiObject->activeSelf());
    } else {
      EXPECT_TRUE(Calls().empty());
    }
    EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Info, "Invalid status!"));
    // Each row gets a new handler, and the old one goes at once so that it cannot add calls to the
    // next row.
    engine::DestroyImmediate(&h.sceneObject());
  }
}

TEST_F(GuiHandlerTest, WithoutAnimationShowAndHideCompleteInsideTheCall) {
  TestHandler& h = MakeHandler();
  EXPECT_TRUE(h.Show({7, true}));
  EXPECT_EQ(h.status, GUIStatus::Showed);
  // The number is how many arguments reached the panel: 7 and true make 2, where the empty lists
  // elsewhere make 0.
  EXPECT_THAT(Calls(), ElementsAre("Show(2) active=1", "OnBeginShowing", "OnEndShowing"));
  Calls().clear();
  h.Hide({});
  EXPECT_EQ(h.status, GUIStatus::Hidden);
  EXPECT_THAT(Calls(), ElementsAre("OnBeginHidding", "OnEndHidding", "Hide active=1"));
  EXPECT_FALSE(h.guiObject->activeSelf());
}

TEST_F(GuiHandlerTest, PanelsMayShowOrHideAgainFromInsideTheirOwnShow) {
  // The base Show re-enters the handler, which has moved on: nothing happens twice.
  TestHandler& h = Scripted();
  ASSERT_TRUE(h.Init());
  int reentered = 0;
  // The handler is already in Showing when the panel hears Show, so the nested call returns true
  // without calling the panel again; otherwise this would recurse.
  Panel(h)->onShow = [&](RecordingPanel& p) {
    ++reentered;
    EXPECT_TRUE(p.handler->Show({}));
  };
  h.Show({});
  EXPECT_EQ(reentered, 1);
  StepSeconds(1.0);
  EXPECT_EQ(h.status, GUIStatus::Showed);

  // A listener that hides the screen while it is being shown: it ends hidden, and the show never
  // completes.
  TestHandler& g = Scripted();
  ASSERT_TRUE(g.Init());
  // Drops the first handler's calls, because the counts below must cover only this one.
  Calls().clear();
  g.onBeginShowing.Subscribe([&g] { g.Hide({}); });
  g.Show({});
  // The hide came from inside the begin event, so the outer Show must notice the change and not
  // put the status back.
  EXPECT_EQ(g.status, GUIStatus::Hiding);
  StepSeconds(1.0);
  EXPECT_EQ(g.status, GUIStatus::Hidden);
  EXPECT_FALSE(g.guiObject->activeSelf());
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "OnEndShowing"), 0);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "OnEndHidding"), 1);
}

TEST_F(GuiHandlerTest, DestroyHideRemovesThePanelAndTheNextShowMakesItAgain) {
  TestHandler& h = MakeHandler();
  h.hideAction = GUIHideAction::Destroy;
  h.Show({});
  const auto first = h.guiObject->instanceId();
  h.Hide({});
  EXPECT_EQ(h.status, GUIStatus::Hidden);
  // Hidden does not mean destroyed yet: the panel still exists at 0.1 s and is gone by 0.25 s,
  // when the status falls back to Invalid.
  StepSeconds(0.1);
  EXPECT_EQ(h.status, GUIStatus::Hidden);
  StepSeconds(0.15);
  EXPECT_EQ(h.status, GUIStatus::Invalid);
  EXPECT_FALSE(h.guiObject);
  EXPECT_EQ(engine::Find("GUIRoot")->transform().childCount(), 0);

  // Emptied by hand so that three entries afterwards prove that the new panel's elements were
  // recorded afresh.
  h.oPosition.clear();
  EXPECT_TRUE(h.Show({}));
  EXPECT_EQ(h.status, GUIStatus::Showed);
  EXPECT_NE(h.guiObject->instanceId(), first);
  EXPECT_EQ(h.oPosition.size(), 3u);
}

TEST_F(GuiHandlerTest, AShowDuringTheDelayedDestroyKeepsThePanel) {
  TestHandler& h = MakeHandler();
  h.hideAction = GUIHideAction::Destroy;
  h.Show({});
  const auto panel = h.guiObject->instanceId();
  h.Hide({});
  // This lands inside the destroy delay. The half second that follows runs well past the moment of
  // removal, so finding the same instance id shows that the pending destroy was dropped.
  StepSeconds(0.1);
  ASSERT_TRUE(h.Show({}));
  StepSeconds(0.5);
  EXPECT_EQ(h.status, GUIStatus::Showed);
  ASSERT_TRUE(h.guiObject);
  EXPECT_EQ(h.guiObject->instanceId(), panel);
  EXPECT_TRUE(h.guiObject->activeInHierarchy());
}

TEST_F(GuiHandlerTest, InitRecordsTheCanvasTopLevelElementsAndWiresThePanel) {
  TestHandler& h = MakeHandler();
  ASSERT_TRUE(h.Init());
  EXPECT_EQ(h.status, GUIStatus::Ready);
  ASSERT_EQ(h.oPosition.size(), 3u);  // A, B and the inactive C; NotUI has no rectangle
  // oScale runs parallel to oPosition, so index 2 is the inactive C with its own scale of 2.
  EXPECT_EQ(h.oScale[2], glm::vec3(2.0f));
  EXPECT_EQ(h.guiObject->parent(), engine::Find("GUIRoot"));
  EXPECT_EQ(h.guiCanvas->renderMode, engine::CanvasRenderMode::ScreenSpaceCamera);
  EXPECT_EQ(Panel(h)->handler.get(), &h);
  EXPECT_EQ(h.onBeginShowing.subscriberCount(), 1u);

  // Re-enabling the handler re-wires: each list holds the panel's hook alone again.
  h.onEndHidding.Subscribe([] {});
  EXPECT_EQ(h.onEndHidding.subscriberCount(), 2u);
  // Re-enabling clears the lists before wiring the panel, so the count goes from 2 back to 1.
  // Outside listeners are lost this way and have to subscribe again.
  h.SetEnabled(false);
  h.SetEnabled(true);
  EXPECT_EQ(h.onEndHidding.subscriberCount(), 1u);
  EXPECT_TRUE(h.Init());  // already made: nothing new
  // Still one child, so the second Init did not make a second panel.
  EXPECT_EQ(engine::Find("GUIRoot")->transform().childCount(), 1);
}

TEST_F(GuiHandlerTest, PanelCreationErrorsAreLoggedAndRefused) {
  struct Case {
    const char* name;
    std::string templatePath;
    GUIAnimationType type;
    bool withClip;
    const char* log;
    GUIStatus after;
    bool shown;
  };
  // Only the missing template stops the show. The other two log an error during Init, yet the
  // panel is made and reaches Showed.
  const std::vector<Case> cases = {
      {"no template", "", GUIAnimationType::None, false, "Error:", GUIStatus::Invalid, false},
      {"no canvas", "Prefabs/GUI/NoCanvas", GUIAnimationType::None, false,
       "Init GUI panel - Init TestHandlerException - ", GUIStatus::Showed, true},
      {"clip without a player", "Prefabs/GUI/Recording", GUIAnimationType::AnimationClip, true,
       "Init GUI panel - Init TestHandlerException - ", GUIStatus::Showed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Errors of the previous case would otherwise satisfy this one's log check.
    engine::Log::ClearCapture();
    TestHandler& h = MakeHandler(c.templatePath, c.type);
    if (c.withClip) {
      auto clip = std::make_shared<engine::AnimationClip>();
      clip->length = 0.3f;
      h.showAnimClip = clip;
    }
    EXPECT_EQ(h.Show({}), c.shown);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, c.log));
    EXPECT_EQ(h.status, c.after);
    // The status complaint must appear exactly when Show was refused.
    EXPECT_EQ(engine::Log::Contains(engine::LogLevel::Info, "Invalid status!"), !c.shown);
  }
}

TEST_F(GuiHandlerTest, AnUnknownStatusIsRefused) {
  TestHandler& h = MakeHandler();
  ASSERT_TRUE(h.Init());
  // A value outside the named statuses, forced in after a good Init so that the status alone is at
  // fault.
  h.status = static_cast<GUIStatus>(9);
  EXPECT_FALSE(h.Show({}));
  h.Hide({});
  // One message from Show and one from Hide.
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Info), 2);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "Invalid status!"));
}

TEST_F(GuiHandlerTest, CheckScaleMatchesWidthOnTallScreensAndHeightOnWiderOnes) {
  struct Case {
    int width, height;
    bool check;
    float match;
  };
  // The dividing line lies between the first two sizes: 1080/1920 = 0.5625 matches width (0),
  // while 1080/1800 = 0.6 already matches height (1), as does the landscape 1920/1080. With the
  // check off, the scaler is left as it was.
  for (const Case& c : {Case{1080, 1920, true, 0.0f}, Case{1080, 1800, true, 1.0f}, Case{1080, 1800, false, 0.5f},
                        Case{1920, 1080, true, 1.0f}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine::Screen::SetSize(c.width, c.height);
    TestHandler& h = MakeHandler();
    ASSERT_TRUE(h.Init());
    auto* scaler = h.guiObject->GetComponent<engine::CanvasScaler>();
    // Neither 0 nor 1, so an untouched scaler can be told from one that was set. Init has to come
    // first, since it makes the panel that holds the scaler.
    scaler->matchWidthOrHeight = 0.5f;
    Panel(h)->isCheckScale = c.check;
    h.Show({});
    EXPECT_EQ(scaler->matchWidthOrHeight, c.match);
  }
}

TEST_F(GuiHandlerTest, AddActionToAllButtonReachesInactiveButtons) {
  TestHandler& h = MakeHandler();
  ASSERT_TRUE(h.Init());
  auto& on = h.guiObject->CreateChild("On");
  on.AddComponent<engine::Button>();
  auto& off = h.guiObject->CreateChild("Off");
  off.AddComponent<engine::Button>();
  off.SetActive(false);
  int clicks = 0;
  Panel(h)->AddActionToAllButton([&] { ++clicks; });
  // The click events are raised directly, because pointer input is not what is being tested and
  // the inactive button must answer too.
  on.GetComponent<engine::Button>()->onClick().Raise();
  off.GetComponent<engine::Button>()->onClick().Raise();
  EXPECT_EQ(clicks, 2);
}

TEST_F(GuiHandlerTest, TheManagerIgnoresBadIndicesAndEmptyEntries) {
  TestGUIManager& m = MakeManager();
  TestHandler& a = MakeHandler();
  TestHandler& b = Scripted();
  TestHandler& lose = MakeHandler();  // in the scene, outside the list
  m.listHandler = {&a, &b, nullptr, &a};
  ASSERT_EQ(TestGUIManager::instance(), &m);

  // Below the list, the empty entry, one past the end of four, and far outside. Each must be
  // ignored without a crash, a call to a panel or a change to the handler that is not listed.
  for (int bad : {-1, 2, 4, 99}) {
    m.ShowGUI(bad, {});
    m.HideGUI(bad, {});
    EXPECT_FALSE(m.IsShowed(bad));
    EXPECT_EQ(m.GetGUI<RecordingPanel>(bad), nullptr);
    EXPECT_EQ(m.GetHandler<TestHandler>(bad), nullptr);
  }
  EXPECT_EQ(lose.status, GUIStatus::Invalid);
  EXPECT_TRUE(Calls().empty());

  m.ShowGUI(1, {});
  EXPECT_EQ(b.status, GUIStatus::Showing);
  EXPECT_FALSE(m.IsShowed(1));  // the transition is still running
  StepSeconds(0.6);
  EXPECT_TRUE(m.IsShowed(1));
  EXPECT_TRUE(m.IsGUI(1, Panel(b)));
  EXPECT_FALSE(m.IsGUI(0, Panel(b)));
  EXPECT_EQ(m.GetGUI<RecordingPanel>(1), Panel(b));
  EXPECT_EQ(m.GetHandler<TestHandler>(1), &b);
  // The entry exists but has another handler type, so the typed lookup gives null and not a wrong
  // cast.
  EXPECT_EQ(m.GetHandler<OtherHandler>(1), nullptr);
  m.HideGUI(1, {});
  // False as soon as the hide begins, although the panel is still sliding out: only Showed counts.
  EXPECT_FALSE(m.IsShowed(1));
}

}  // namespace
}  // namespace gui_testing
