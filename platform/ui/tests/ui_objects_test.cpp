/*
 * Exercises the UI object tree without drawing: parents and children, disposal, click handlers,
 * controllers, progress bars, popups, the stage and the font registry. Objects are held by shared
 * pointers, and a parent keeps its children alive, which several tests rely on when they drop
 * their own references. UIRoot and FontManager are shared by the whole process, so tests that use
 * them act on common state. The root's revision counter is how a change anywhere in the shown tree
 * becomes noticeable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/engine/screen.h"
#include "platform/ui/font_manager.h"
#include "platform/ui/g_button.h"
#include "platform/ui/g_component.h"
#include "platform/ui/g_progress_bar.h"
#include "platform/ui/g_text_field.h"
#include "platform/ui/tests/ui_test_support.h"
#include "platform/ui/ui_root.h"
#include "tests/support/log_capture.h"

namespace ashen::ui {
namespace {

using UIObjectsTest = testing::UITest;

// Creates the object in a shared pointer, as AddChild needs, and names it for lookup by GetChild.
template <typename T>
std::shared_ptr<T> named(const char* name) {
  auto object = std::make_shared<T>();
  object->SetName(name);
  return object;
}

TEST_F(UIObjectsTest, ChildrenAreFoundByNameAndMoveBetweenParents) {
  const auto first = named<GComponent>("first");
  const auto second = named<GComponent>("second");
  const auto tip = named<GTextField>("_tip");
  first->AddChild(tip);
  first->AddChild(named<GTextField>("_tip"));  // the first of a name wins
  EXPECT_EQ(first->GetChild("_tip"), tip.get());
  EXPECT_EQ(first->GetChild("missing"), nullptr);
  EXPECT_EQ(tip->parent(), first.get());

  // Adding to a new parent takes the object out of the old one. The first parent is left with the
  // other "_tip", hence a count of 1.
  second->AddChild(tip);
  EXPECT_EQ(first->children().size(), 1u);
  EXPECT_EQ(second->GetChild("_tip"), tip.get());
  EXPECT_EQ(tip->parent(), second.get());

  // A component never takes itself or an ancestor as a child.
  second->AddChild(second);
  const auto inner = named<GComponent>("inner");
  second->AddChild(inner);
  // Here second is already the parent of inner, so accepting it would close a loop. The refusal
  // leaves both as they were: second has no parent and inner no children.
  inner->AddChild(second);
  EXPECT_EQ(second->parent(), nullptr);
  EXPECT_EQ(inner->children().size(), 0u);

  tip->RemoveFromParent();
  EXPECT_EQ(tip->parent(), nullptr);
  EXPECT_EQ(second->children().size(), 1u);
  second->RemoveChild(*tip);  // not a child any more: nothing happens
}

TEST_F(UIObjectsTest, DisposeTakesTheWholeTreeOffTheRoot) {
  auto& root = UIRoot::Instance();
  const auto screen = named<GComponent>("screen");
  const auto button = named<GButton>("_btn");
  int clicks = 0;
  button->onClick().Add([&clicks] { ++clicks; });
  screen->AddChild(button);
  root.AddChild(screen);

  // Disposal goes down to the button and up to the root's list, although neither was disposed
  // directly. The test's own shared pointers keep the objects readable afterwards.
  screen->Dispose();
  EXPECT_TRUE(screen->isDisposed());
  EXPECT_TRUE(button->isDisposed());
  EXPECT_TRUE(root.children().empty());
  EXPECT_TRUE(screen->children().empty());
  // Clicking a disposed button is allowed and reaches no handler.
  button->FireClick();
  EXPECT_EQ(clicks, 0);
  screen->Dispose();  // twice is harmless
}

TEST_F(UIObjectsTest, ClicksReachTheHandlersOfAVisibleObject) {
  const auto button = named<GButton>("_btnLeft");
  std::vector<int> calls;
  // Add returns a token that Remove takes later, so one handler can go while the others stay in
  // their order.
  const auto first = button->onClick().Add([&calls] { calls.push_back(1); });
  button->onClick().Add([&calls] { calls.push_back(2); });
  button->FireClick();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  button->onClick().Remove(first);
  button->FireClick();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));

  button->SetVisible(false);
  button->FireClick();
  // The count stays at 3 from the earlier clicks: a hidden button drops the click instead of
  // holding it back until it is shown.
  EXPECT_EQ(calls.size(), 3u);

  button->SetVisible(true);
  button->onClick().Clear();
  button->FireClick();
  EXPECT_EQ(calls.size(), 3u);
}

// A handler that throws (a script's callback raising an error) is logged; the click goes on to
// the other handlers and back to the input that delivered it.
TEST_F(UIObjectsTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  ashen::testing::LogCapture log;
  const auto button = named<GButton>("_btnLeft");
  std::vector<int> calls;
  // The throwing handler is added first, so the second one running proves that the loop went on
  // after the exception.
  button->onClick().Add([] { throw std::runtime_error("boom from a script"); });
  button->onClick().Add([&calls] { calls.push_back(2); });
  EXPECT_NO_THROW(button->FireClick());
  EXPECT_EQ(calls, (std::vector<int>{2}));
  EXPECT_TRUE(log.contains("boom from a script"));
}

// The alert's buttons remove and dispose the alert from inside the click.
TEST_F(UIObjectsTest, AHandlerMayDisposeItsOwnAlert) {
  auto& root = UIRoot::Instance();
  auto alert = named<GComponent>("alert");
  auto button = named<GButton>("_btnLeft");
  alert->AddChild(button);
  root.ShowPopup(alert);
  bool after = false;
  // The lambda holds a plain pointer to the alert. A shared pointer would form a ring, with the
  // alert owning the button, the button its handler and the handler the alert, and the resets
  // below would not release anything.
  button->onClick().Add([&root, target = alert.get()] {
    root.HidePopup(*target);
    target->Dispose();
  });
  // Added after the disposing handler, so it runs when the alert is already gone from the root.
  // The click must therefore finish its list even though its own button was disposed midway.
  button->onClick().Add([&after] { after = true; });
  // Taken before the resets, because the click needs a way to the button without owning it. The
  // pointer is not used again after the click, which may destroy the button.
  GButton* raw = button.get();
  alert.reset();
  button.reset();
  raw->FireClick();  // the root held the last reference to the alert, the alert to the button
  EXPECT_TRUE(after);
  EXPECT_TRUE(root.children().empty());
}

TEST_F(UIObjectsTest, ControllersSelectPagesAndReportChanges) {
  Controller controller("i18nCtr", {"default", "jp"});
  int changes = 0;
  controller.onChanged().Add([&changes] { ++changes; });
  EXPECT_EQ(controller.selectedIndex(), 0);
  EXPECT_EQ(controller.selectedPage(), "default");

  controller.SetSelectedIndex(1);
  EXPECT_EQ(controller.selectedPage(), "jp");
  controller.SetSelectedIndex(1);  // already selected
  controller.SetSelectedIndex(2);  // no such page
  controller.SetSelectedIndex(-1);
  controller.SetSelectedPage("nope");
  // One change out of five calls: selecting the current page, an index outside 0 to 1 or an
  // unknown name neither moves the selection nor notifies.
  EXPECT_EQ(changes, 1);
  controller.SetSelectedPage("default");
  EXPECT_EQ(controller.selectedIndex(), 0);
  EXPECT_EQ(changes, 2);

  const Controller empty("none", {});
  // Without pages there is nothing to select, so the index is -1 and the page name is empty.
  EXPECT_EQ(empty.selectedIndex(), -1);
  EXPECT_EQ(empty.selectedPage(), "");
  // A starting index past the last page falls back to 0.
  EXPECT_EQ(Controller("c", {"a", "b"}, 5).selectedIndex(), 0);

  GComponent component;
  component.AddController(std::make_unique<Controller>("i18nCtr", std::vector<std::string>{"a"}));
  EXPECT_NE(component.GetController("i18nCtr"), nullptr);
  EXPECT_EQ(component.GetController("other"), nullptr);
}

TEST_F(UIObjectsTest, ProgressBarValueStaysWithinItsMaximum) {
  GProgressBar bar;
  EXPECT_EQ(bar.max(), 100.0);
  bar.SetValue(37.6);
  EXPECT_DOUBLE_EQ(bar.fraction(), 0.376);
  bar.SetValue(150);
  EXPECT_EQ(bar.value(), 100.0);
  bar.SetValue(-3);
  EXPECT_EQ(bar.value(), 0.0);
  bar.SetValue(80);
  // Lowering the maximum pulls the stored value along, from 80 to 50.
  bar.SetMax(50);
  EXPECT_EQ(bar.value(), 50.0);
  bar.SetMax(0);
  EXPECT_EQ(bar.value(), 0.0);
  // A maximum of 0 gives fraction 0 instead of dividing by zero.
  EXPECT_EQ(bar.fraction(), 0.0);
}

TEST_F(UIObjectsTest, EveryVisibleChangeBumpsTheRevisionAndNoChangeDoesNot) {
  auto& root = UIRoot::Instance();
  const auto screen = named<GComponent>("screen");
  const auto tip = named<GTextField>("_tip");
  const auto bar = named<GProgressBar>("_bar");
  const auto alert = named<GComponent>("alert");
  auto controller = std::make_unique<Controller>("c", std::vector<std::string>{"a", "b"});
  // Taken before the move below. The component then owns the controller, but the object stays at
  // the same address, so the reference remains valid as long as the screen lives.
  Controller& pages = *controller;
  screen->AddController(std::move(controller));
  screen->AddChild(tip);
  screen->AddChild(bar);

  struct Step {
    const char* what;
    std::function<void()> change;
    bool bumps;
  };
  // The steps run in order on the same objects and build on each other. The screen is shown first
  // so that later changes happen in the root's tree, and a repeat such as "same text" means
  // something only after the step before it.
  const Step steps[] = {
      {"screen shown", [&] { root.AddChild(screen); }, true},
      {"text set", [&] { tip->SetText("Init sdk"); }, true},
      {"same text", [&] { tip->SetText("Init sdk"); }, false},
      {"bar value", [&] { bar->SetValue(37); }, true},
      {"same value", [&] { bar->SetValue(37); }, false},
      {"bar hidden", [&] { bar->SetVisible(false); }, true},
      {"still hidden", [&] { bar->SetVisible(false); }, false},
      {"page selected", [&] { pages.SetSelectedIndex(1); }, true},
      {"alert shown", [&] { root.ShowPopup(alert); }, true},
      {"alert hidden", [&] { root.HidePopup(*alert); }, true},
      {"alert hidden again", [&] { root.HidePopup(*alert); }, false},
  };
  for (const auto& step : steps) {
    const auto before = root.revision();
    step.change();
    // Compares for inequality, so a step may raise the revision by more than one.
    EXPECT_EQ(root.revision() != before, step.bumps) << step.what;
  }
}

TEST_F(UIObjectsTest, PopupsAreFullScreenOnTopInTheOrderShown) {
  auto& root = UIRoot::Instance();
  engine::Screen::SetSize(1080, 1920);
  root.SetContentScaleFactor(750, 1334, ScreenMatchMode::MatchWidth);
  const auto screen = named<GComponent>("screen");
  const auto first = named<GComponent>("first");
  const auto second = named<GComponent>("second");
  root.AddChild(screen);
  root.ShowPopup(first);
  root.ShowPopup(second);

  EXPECT_FLOAT_EQ(first->width(), 750.0f);
  // Matching the width gives a scale of 1080 / 750 = 1.44, so the full screen is 1920 / 1.44,
  // about 1333.3 units high, and not the design height of 1334.
  EXPECT_FLOAT_EQ(first->height(), 1920.0f / (1080.0f / 750.0f));
  EXPECT_EQ(root.popups(), (std::vector<GObject*>{first.get(), second.get()}));
  EXPECT_EQ(root.children().back().get(), second.get());

  first->Dispose();  // a popup that leaves by itself leaves the popup list too
  EXPECT_EQ(root.popups(), (std::vector<GObject*>{second.get()}));
  root.ShowPopup(second);  // shown again: once, on top
  EXPECT_EQ(root.popups(), (std::vector<GObject*>{second.get()}));
  // What remains is the screen and the second popup; showing that popup again did not add it
  // twice.
  EXPECT_EQ(root.children().size(), 2u);
}

TEST_F(UIObjectsTest, DisposingTheStageDisposesEveryTopLevelObject) {
  auto& root = UIRoot::Instance();
  const auto screen = named<GComponent>("screen");
  const auto alert = named<GComponent>("alert");
  root.AddChild(screen);
  root.ShowPopup(alert);
  root.SetRestarting(true);

  root.DisposeStage();
  EXPECT_TRUE(screen->isDisposed());
  EXPECT_TRUE(alert->isDisposed());
  EXPECT_TRUE(root.children().empty());
  EXPECT_TRUE(root.popups().empty());
  EXPECT_FALSE(root.stageCreated());
  // The restarting flag outlives the stage, so it can still be read between disposing the old
  // stage and creating the next.
  EXPECT_TRUE(root.restarting());

  root.SetRestarting(false);
  root.CreateStage();
  EXPECT_TRUE(root.stageCreated());
}

TEST_F(UIObjectsTest, FontsAreRegisteredByAliasAndReplaced) {
  auto regular = std::make_shared<DynamicFont>("Regular", "Font/Regular");
  FontManager::RegisterFont(regular, "Default");
  FontManager::RegisterFont(std::make_shared<DynamicFont>("Title", "Font/Title"));
  EXPECT_EQ(FontManager::GetFont("Default"), regular);
  EXPECT_NE(FontManager::GetFont("Title"), nullptr);
  // A font registered with an alias is found under the alias alone, while "Title", given none, is
  // found under its own name.
  EXPECT_EQ(FontManager::GetFont("Regular"), nullptr);

  // A replaced font: texts that ask for the old name draw with the new font.
  FontManager::UnregisterFont("Default");
  FontManager::RegisterFont(std::make_shared<DynamicFont>("Fancy", "Font/Fancy"), "Default");
  EXPECT_EQ(FontManager::GetFont("Default")->name(), "Fancy");

  FontManager::Clear();
  EXPECT_EQ(FontManager::GetFont("Default"), nullptr);
  EXPECT_EQ(FontManager::GetFont("Title"), nullptr);
}

}  // namespace
}  // namespace ashen::ui
