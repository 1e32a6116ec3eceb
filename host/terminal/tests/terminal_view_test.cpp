#include "host/terminal/terminal_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "host/terminal/alert_answer.h"
#include "platform/ui/g_progress_bar.h"
#include "platform/ui/g_text_field.h"
#include "platform/ui/tests/ui_test_support.h"

namespace ashen::host {
namespace {

using ui::GButton;
using ui::GComponent;
using ui::GProgressBar;
using ui::GTextField;
using ui::UIPackage;
using ui::UIRoot;

class TerminalViewTest : public ui::testing::UITest {
 protected:
  TerminalViewTest() {
    UIPackage::AddPackageFromBytes(ui::testing::kLoadingPackage);
    surface_ = std::make_shared<TerminalSurface>(out_, err_, SurfaceMode::ChangedLines);
  }

  std::shared_ptr<GComponent> create(const char* item) {
    return std::dynamic_pointer_cast<GComponent>(UIPackage::CreateObject("HotUpdate", item));
  }

  // An alert as the loading screen raises one: full screen, on top, with its content.
  std::shared_ptr<GComponent> showAlert(const std::string& content) {
    auto alert = create("Alert");
    alert->GetChild<GTextField>("_content")->SetText(content);
    UIRoot::Instance().ShowPopup(alert);
    return alert;
  }

  std::string takeOut() {
    std::string text = out_.str();
    out_.str({});
    return text;
  }

  std::ostringstream out_;
  std::ostringstream err_;
  std::shared_ptr<TerminalSurface> surface_;
};

TEST_F(TerminalViewTest, WritesTheLoadingScreenAsItChanges) {
  TerminalView view(UIRoot::Instance(), surface_);
  const auto screen = create("UIHotUpdate");
  auto& tip = *screen->GetChild<GTextField>("_tip");
  auto& status = *screen->GetChild<GTextField>("_upText");
  auto& bar = *screen->GetChild<GProgressBar>("_bar");
  std::string expected;

  const struct {
    std::function<void()> step;
    const char* writes;
  } script[] = {
      {[&] {
         UIRoot::Instance().AddChild(screen);
         bar.SetVisible(false);
         screen->GetChild<GTextField>("_appVersion")->SetText("AppVersion: 1.0.0");
         screen->GetChild<GTextField>("_docVersion")->SetText("DocVersion: 1.0.3");
         screen->GetChild<GTextField>("_agreementTxt")->SetText("User agreement");  // not a shown name
       },
       "AppVersion: 1.0.0\nDocVersion: 1.0.3\n"},
      {[&] { tip.SetText("Init sdk"); }, "Init sdk\n"},
      {[&] { status.SetText("Checking version"); }, "Checking version\n"},
      {[&] {}, ""},
      {[&] {
         bar.SetVisible(true);
         bar.SetValue(37.6);
         tip.SetText("Downloading 37%");
       },
       "Downloading 37%\n[#######-------------]  37%\n"},
      {[&] { bar.SetValue(100); }, "[####################] 100%\n"},
      {[&] { screen->GetChild<GTextField>("_docVersion")->SetText("DocVersion: 1.0.4"); }, "DocVersion: 1.0.4\n"},
  };
  for (const auto& entry : script) {
    entry.step();
    view.Update();
    EXPECT_EQ(takeOut(), entry.writes);
  }
}

TEST_F(TerminalViewTest, ShowsAnAlertWithItsVisibleButtonsAndAnswersFromTheKeyboard) {
  TerminalView view(UIRoot::Instance(), surface_);
  const auto alert = showAlert("Please go Store to update app!");
  auto& left = *alert->GetChild<GButton>("_btnLeft");
  auto& right = *alert->GetChild<GButton>("_btnRight");
  left.SetTitle("Update");
  right.SetTitle("Contact GM");
  int updates = 0;
  int support = 0;
  left.onClick().Add([&updates] { ++updates; });
  right.onClick().Add([&support] { ++support; });

  view.Update();
  EXPECT_EQ(takeOut(), "Please go Store to update app!\n[1] Update  [2] Contact GM\n");

  view.Update("xq");  // not answers
  EXPECT_EQ(updates + support, 0);
  view.Update("o");
  EXPECT_EQ(support, 1);
  view.Update("2r");  // the first answer of the frame counts
  EXPECT_EQ(support, 2);
  view.Update("1");
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(takeOut(), "Answered: Contact GM\nAnswered: Contact GM\nAnswered: Update\n");

  // A hidden button is neither shown nor answered with.
  right.SetVisible(false);
  view.Update("o");
  EXPECT_EQ(support, 2);
  EXPECT_EQ(takeOut(), "[1] Update\n");
}

TEST_F(TerminalViewTest, AnswersEachAlertOnceWithTheAutomaticAnswer) {
  TerminalView view(UIRoot::Instance(), surface_);
  view.SetAutoAnswer(ParseAlertAnswer("retry"));
  int retries = 0;
  // "Retry" takes the alert down and tries again, which fails and raises a new alert.
  std::function<void()> raise = [&] {
    auto alert = showAlert("Network error");
    auto* left = alert->GetChild<GButton>("_btnLeft");
    left->SetTitle("Retry");
    left->onClick().Add([&, target = alert.get()] {
      target->Dispose();
      if (++retries < 3) raise();
    });
  };
  raise();

  for (int frame = 0; frame < 5; ++frame) view.Update();
  EXPECT_EQ(retries, 3);
  EXPECT_TRUE(UIRoot::Instance().children().empty());

  // An alert that stays up after its answer is answered only once.
  const auto stuck = showAlert("Please go Store to update app!");
  int clicks = 0;
  stuck->GetChild<GButton>("_btnLeft")->onClick().Add([&clicks] { ++clicks; });
  for (int frame = 0; frame < 3; ++frame) view.Update();
  EXPECT_EQ(clicks, 1);
}

TEST_F(TerminalViewTest, AnAutomaticAnswerWithoutItsButtonIsReportedOnce) {
  TerminalView view(UIRoot::Instance(), surface_);
  view.SetAutoAnswer(ParseAlertAnswer("right"));
  const auto alert = showAlert("Login failed");
  alert->GetChild<GButton>("_btnRight")->SetVisible(false);
  view.Update();
  view.Update();
  EXPECT_EQ(takeOut(), "Alert has no button 2 to answer with\nLogin failed\n[1] OK\n");
}

TEST_F(TerminalViewTest, TextsFromContentCannotSendEscapeSequences) {
  TerminalView view(UIRoot::Instance(), surface_);
  showAlert("bad\x1b]0;title\x07 text");
  view.Update();
  EXPECT_EQ(takeOut(), "bad ]0;title  text\n[1] OK  [2] Cancel\n");
}

}  // namespace
}  // namespace ashen::host
