// Shared by the UI tests: a fixture that leaves the UI's process-wide registries empty before
// and after each test, and a small loading-screen package like the client's.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "platform/engine/screen.h"
#include "platform/ui/font_manager.h"
#include "platform/ui/ui_object_factory.h"
#include "platform/ui/ui_package.h"
#include "platform/ui/ui_root.h"

namespace ashen::ui::testing {

// The UI's process-wide registries as a launched client finds them.
inline void ResetUIRegistries() {
  UIRoot::Instance().DisposeStage();
  UIRoot::Instance().CreateStage();
  UIRoot::Instance().SetRestarting(false);
  UIPackage::RemoveAllPackages();
  UIObjectFactory::Clear();
  FontManager::Clear();
}

class UITest : public ::testing::Test {
 protected:
  UITest() { reset(); }
  ~UITest() override { reset(); }

  static void reset() { ResetUIRegistries(); }
};

// The loading screen and its alert, laid out as the client's package lays them out.
inline constexpr std::string_view kLoadingPackage = R"({
  "name": "HotUpdate",
  "id": "lv85zl28",
  "items": [
    { "id": "lqshx2v18j", "name": "UIHotUpdate", "type": "component", "width": 750, "height": 1334,
      "controllers": [ { "name": "i18nCtr", "pages": ["default", "jp"] } ],
      "children": [
        { "name": "_bglogin", "type": "loader", "width": 750, "height": 1334 },
        { "name": "_spine3", "type": "loader3D" },
        { "name": "_effNode3", "type": "component" },
        { "name": "_tip", "type": "text", "y": 1180 },
        { "name": "_bar", "src": "bar0001", "y": 1220 },
        { "name": "_upText", "type": "text", "y": 1250 },
        { "name": "_appVersion", "type": "text", "y": 1290 },
        { "name": "_docVersion", "type": "text", "y": 1310 },
        { "name": "_GM", "type": "loader" },
        { "name": "_agreementTxt", "type": "richText" },
        { "name": "_top", "type": "graph" },
        { "name": "_bottom", "type": "graph" }
      ] },
    { "id": "mbn51n8tjsb", "name": "Alert", "type": "component",
      "children": [
        { "name": "_content", "type": "text" },
        { "name": "_btnLeft", "type": "button", "title": "OK" },
        { "name": "_btnRight", "type": "button", "title": "Cancel" }
      ] },
    { "id": "bar0001", "name": "LoadingBar", "type": "progressBar", "width": 600, "height": 20, "max": 100,
      "children": [ { "name": "_effectNode", "type": "component" } ] },
    { "id": "nodehot01", "name": "Node_hot", "type": "component",
      "children": [ { "name": "_graph", "type": "graph" } ] },
    { "id": "img0001", "name": "loading_bg", "type": "image" }
  ]
})";

}  // namespace ashen::ui::testing
