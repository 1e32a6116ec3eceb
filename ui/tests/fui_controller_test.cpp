/*
 * Takes window controllers through showing, hiding and disposal against a small fake package and a
 * Lua view module. The fixture puts both in place for each test. The module logs the calls it
 * receives in the Lua global Calls and keeps its newest table in Last, through which the Lua
 * checks reach it. Reading the log with calls() also empties it, so a test that reads after each
 * step sees only that step's calls.
 */
#include "ui/fui_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lua/tests/lua_host_fixture.h"
#include "platform/ui/tests/ui_test_support.h"

namespace ashen {
namespace {

constexpr std::string_view kBagPackage = R"({"name": "Bag", "id": "bag1", "items": [
  {"id": "v0", "name": "BagView", "type": "component", "width": 400, "height": 300, "children": [
    {"name": "_btnClose", "type": "button", "title": "X"},
    {"name": "title", "type": "text", "text": "Bag"}]}]})";

// Every call the window makes, with its argument count and whether the first argument is the
// window's own table: "OnOpen 1 self".
constexpr const char* kBagView = R"(
local BagView = {}
BagView.__index = BagView
Calls = {}
local function record(name, self, ...)
  local count = select('#', ...)
  if self ~= nil then count = count + 1 end
  Calls[#Calls + 1] = name .. " " .. count .. (self == Last and " self" or "")
end
function BagView.New(ctrl)
  Last = setmetatable({ ctrl = ctrl }, BagView)
  return Last
end
function BagView.OnInit(...) record("OnInit", ...) end
function BagView.DoOpenAnim(...) record("DoOpenAnim", ...) end
function BagView.OnOpen(...) record("OnOpen", ...) end
function BagView.DoCloseAnim(...) record("DoCloseAnim", ...) end
function BagView.OnClose(...) record("OnClose", ...) end
function BagView.OnDispose(...) record("OnDispose", ...) end
return BagView
)";

class FUIControllerTest : public testing::LuaHostTest {
 protected:
  // The registries are reset first so that packages left by other tests cannot answer for this
  // one. The module key is "UI/", the package name and the view path, the same path that
  // NewFUIController("Bag", "Main/BagView") is expected to request.
  FUIControllerTest() {
    ui::testing::ResetUIRegistries();
    ui::UIPackage::AddPackageFromBytes(kBagPackage);
    sources["UI/Bag/Main/BagView"] = kBagView;
  }
  // A derived destructor runs before its base's, so the UI registries are emptied while the Lua
  // host still exists.
  ~FUIControllerTest() override { ui::testing::ResetUIRegistries(); }

  std::vector<std::string> calls() {
    std::vector<std::string> out;
    // Lua sequences start at 1, so the loop runs from 1 up to and including the count.
    const auto count = eval<int>("#Calls");
    for (int i = 1; i <= count; ++i) out.push_back(eval<std::string>("Calls[" + std::to_string(i) + "]"));
    lua().Env().DoString("Calls = {}");
    return out;
  }
};

TEST_F(FUIControllerTest, AControllerBindsItsModuleAndCreatesTheLastPartOfItsNameAsContent) {
  const auto controller = NewFUIController("Bag", "Main/BagView", false);
  ASSERT_NE(controller->script(), nullptr);
  EXPECT_EQ(controller->uiName(), "BagView");
  EXPECT_NE(std::find(requested.begin(), requested.end(), "UI/Bag/Main/BagView"), requested.end());
  controller->Show();
  ASSERT_NE(controller->contentPane(), nullptr);
  // The URL is the package id "bag1" followed directly by the item id "v0".
  EXPECT_EQ(controller->contentPane()->resourceURL(), "ui://bag1v0");
  EXPECT_EQ(controller->width(), 400);
  EXPECT_TRUE(eval<bool>("Last._btnClose ~= nil and Last._btnClose.name == '_btnClose'"));
  EXPECT_TRUE(eval<bool>("Last.title == nil")) << "only children named with \"_\" are bound";
  controller->Dispose();
}

TEST_F(FUIControllerTest, TheLifeCycleCallsTheTableInOrderAndOpenWithTheArgumentsSet) {
  struct Case {
    const char* what;
    const char* setArgs;  // Lua run before the show; empty for none
    std::vector<std::string> openCalls;
  };
  // The module's record function takes the first argument apart and counts the rest: SetArgs(5,
  // 'x') leaves two after the table, so the log reads "OnOpen 3 self". With no arguments at all
  // the first is nil and the count stays 0. OnInit gets the table in each case.
  const Case cases[] = {
      {"no SetArgs: the open functions get no arguments", "", {"OnInit 1 self", "DoOpenAnim 0", "OnOpen 0"}},
      {"SetArgs without arguments: the table alone", "Last.ctrl:SetArgs()",
       {"OnInit 1 self", "DoOpenAnim 1 self", "OnOpen 1 self"}},
      {"SetArgs with two: the table, then both", "Last.ctrl:SetArgs(5, 'x')",
       {"OnInit 1 self", "DoOpenAnim 3 self", "OnOpen 3 self"}},
  };
  for (const Case& c : cases) {
    const auto controller = NewFUIController("Bag", "Main/BagView", false);
    // This has to run between creation and Show: BagView.New sets Last while the controller is
    // made, and Show is what passes the arguments on.
    if (*c.setArgs != '\0') lua().Env().DoString(c.setArgs);
    controller->Show();
    EXPECT_EQ(calls(), c.openCalls) << c.what;
    controller->Hide();
    // Closing passes the table alone, whatever SetArgs was given.
    EXPECT_EQ(calls(), (std::vector<std::string>{"DoCloseAnim 1 self", "OnClose 1 self"})) << c.what;
    EXPECT_FALSE(controller->isShowing());
    controller->Dispose();
    // The window is already hidden, so disposal must add OnDispose without repeating the close
    // calls.
    EXPECT_EQ(calls(), (std::vector<std::string>{"OnDispose 1 self"})) << c.what;
    EXPECT_EQ(controller->script(), nullptr);
  }
}

TEST_F(FUIControllerTest, AGivenTableIsDisposedThroughItsOwnDisposeName) {
  // The script sets up Calls itself, since the given table takes the place of the module that
  // would otherwise do so.
  lua().Env().DoString(R"(
    Calls = {}
    Given = { OnOpen = function() Calls[#Calls + 1] = "OnOpen" end,
              OnDispose = function() Calls[#Calls + 1] = "OnDispose" end,
              __OnDispose = function() Calls[#Calls + 1] = "__OnDispose" end }
    Made = Client.FUIController.New(Given, "Bag", "BagView", true)
    Made:Show())");
  // The given table has no OnInit or DoOpenAnim, so this also shows that absent functions are
  // skipped.
  EXPECT_EQ(calls(), (std::vector<std::string>{"OnOpen"}));
  EXPECT_TRUE(eval<bool>("Made._isFull and Made.isShowing"));
  lua().Env().DoString("Made:Dispose() Made = nil Given = nil");
  // Both dispose names are defined and would log, so a single entry proves that plain OnDispose
  // was not called.
  EXPECT_EQ(calls(), (std::vector<std::string>{"__OnDispose"}));
  // With both globals cleared, a full collection runs any pending finalizers inside this test,
  // after the window's disposal.
  lua().Env().DoString("collectgarbage()");
}

TEST_F(FUIControllerTest, AMissingComponentOrModuleLeavesAUsableWindow) {
  // "NoSuchView" has neither a module source nor a component in the package, so both lookups miss
  // at once.
  const auto controller = NewFUIController("Bag", "NoSuchView", false);
  EXPECT_EQ(controller->script(), nullptr);
  controller->Show();
  EXPECT_TRUE(controller->isShowing());
  // The window counts as showing even though it has no content, and hiding and disposing must
  // still work from that state.
  EXPECT_EQ(controller->contentPane(), nullptr);
  controller->Hide();
  controller->Dispose();
}

}  // namespace
}  // namespace ashen
