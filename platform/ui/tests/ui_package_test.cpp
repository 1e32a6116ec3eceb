#include "platform/ui/ui_package.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/g_button.h"
#include "platform/ui/g_graph.h"
#include "platform/ui/g_loader_3d.h"
#include "platform/ui/g_progress_bar.h"
#include "platform/ui/g_rich_text_field.h"
#include "platform/ui/tests/ui_test_support.h"
#include "tests/support/log_capture.h"

namespace ashen::ui {
namespace {

using testing::kLoadingPackage;
using UIPackageTest = testing::UITest;

constexpr std::string_view kScreenUrl = "ui://lv85zl28lqshx2v18j";

// A screen class as the client binds one: it finds its children once they are built.
class LoadingScreen : public GComponent {
 public:
  GTextField* tip = nullptr;
  GProgressBar* bar = nullptr;
  Controller* i18n = nullptr;
  int constructedWithChildren = -1;

 protected:
  void OnConstructed() override {
    constructedWithChildren = static_cast<int>(children().size());
    tip = GetChild<GTextField>("_tip");
    bar = GetChild<GProgressBar>("_bar");
    i18n = GetController("i18nCtr");
  }
};

class ClientLoader : public GLoader {};

TEST_F(UIPackageTest, AddsAPackageAndFindsItByNameIdAndItemAddress) {
  UIPackage* package = UIPackage::AddPackageFromBytes(kLoadingPackage);
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(UIPackage::GetByName("HotUpdate"), package);
  EXPECT_EQ(UIPackage::GetById("lv85zl28"), package);
  EXPECT_EQ(UIPackage::GetByName("hotupdate"), nullptr);

  const PackageItem* alert = UIPackage::GetItemByURL("ui://lv85zl28mbn51n8tjsb");
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->name, "Alert");
  EXPECT_EQ(alert->owner, package);
  EXPECT_EQ(UIPackage::GetItemURL("HotUpdate", "UIHotUpdate"), kScreenUrl);
  EXPECT_EQ(UIPackage::GetItemURL("HotUpdate", "Missing"), "");
  EXPECT_EQ(UIPackage::GetItemByURL("ui://lv85zl28nothere"), nullptr);
  EXPECT_EQ(UIPackage::GetItemByURL("lv85zl28mbn51n8tjsb"), nullptr);

  // Adding the same package again keeps the one already added.
  EXPECT_EQ(UIPackage::AddPackageFromBytes(kLoadingPackage), package);
}

TEST_F(UIPackageTest, AddsAPackageFromItsDescriptionFile) {
  const auto path =
      std::filesystem::temp_directory_path() / ("ui_package_test_" + std::to_string(::getpid()) + ".json");
  std::ofstream(path) << kLoadingPackage;
  EXPECT_NE(UIPackage::AddPackage(path), nullptr);
  std::filesystem::remove(path);

  ashen::testing::LogCapture log;
  EXPECT_EQ(UIPackage::AddPackage(path), nullptr);
  EXPECT_TRUE(log.contains("UIPackage: cannot read package description"));
}

TEST_F(UIPackageTest, AFaultyDescriptionIsLoggedAndAddsNothing) {
  ashen::testing::LogCapture log;
  EXPECT_EQ(UIPackage::AddPackageFromBytes(R"({"name":"HotUpdate","id":"x","items":[{"id":"a"}]})"), nullptr);
  EXPECT_TRUE(log.contains("UIPackage: bad package description: items[0].name: missing"));
  EXPECT_EQ(UIPackage::GetByName("HotUpdate"), nullptr);

  ASSERT_NE(UIPackage::AddPackageFromBytes(kLoadingPackage), nullptr);
  EXPECT_EQ(UIPackage::AddPackageFromBytes(R"({"name":"HotUpdate","id":"other","items":[]})"), nullptr);
  EXPECT_TRUE(log.contains("a package named HotUpdate is already added"));
}

TEST_F(UIPackageTest, CreatesTheBoundClassWithItsChildrenInPlace) {
  UIPackage::AddPackageFromBytes(kLoadingPackage);
  UIObjectFactory::SetPackageItemExtension<LoadingScreen>(std::string(kScreenUrl));

  const auto object = UIPackage::CreateObject("HotUpdate", "UIHotUpdate");
  auto* screen = dynamic_cast<LoadingScreen*>(object.get());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->resourceURL(), kScreenUrl);
  EXPECT_EQ(screen->constructedWithChildren, 12);
  ASSERT_NE(screen->tip, nullptr);
  ASSERT_NE(screen->bar, nullptr);
  ASSERT_NE(screen->i18n, nullptr);
  EXPECT_EQ(screen->i18n->selectedPage(), "default");
  EXPECT_EQ(screen->width(), 750.0f);

  // The bar is its own item: its size and children come from the item, its place from the screen.
  EXPECT_EQ(screen->bar->width(), 600.0f);
  EXPECT_EQ(screen->bar->y(), 1220.0f);
  EXPECT_NE(screen->bar->GetChild("_effectNode"), nullptr);
  EXPECT_EQ(screen->bar->parent(), screen);

  EXPECT_NE(screen->GetChild<GLoader3D>("_spine3"), nullptr);
  EXPECT_NE(screen->GetChild<GRichTextField>("_agreementTxt"), nullptr);
  EXPECT_NE(screen->GetChild<GGraph>("_top"), nullptr);
  EXPECT_EQ(screen->GetChild<GButton>("_tip"), nullptr);

  // Other items keep the UI's own classes.
  const auto alert = UIPackage::CreateObjectFromURL("ui://lv85zl28mbn51n8tjsb");
  ASSERT_NE(dynamic_cast<GComponent*>(alert.get()), nullptr);
  EXPECT_EQ(dynamic_cast<LoadingScreen*>(alert.get()), nullptr);
  EXPECT_EQ(dynamic_cast<GComponent&>(*alert).GetChild<GButton>("_btnLeft")->title(), "OK");
}

TEST_F(UIPackageTest, AChildTakenFromABoundItemIsOfTheBoundClass) {
  UIPackage::AddPackageFromBytes(R"({"name":"P","id":"p","items":[
    {"id":"screen","name":"Screen","type":"component","children":[{"name":"_a","src":"inner","x":5}]},
    {"id":"inner","name":"Inner","type":"component","children":[{"name":"_tip","type":"text","text":"hi"}]}]})");
  UIObjectFactory::SetPackageItemExtension<LoadingScreen>("ui://pinner");
  const auto screen = std::dynamic_pointer_cast<GComponent>(UIPackage::CreateObject("P", "Screen"));
  auto* inner = screen->GetChild<LoadingScreen>("_a");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->x(), 5.0f);
  EXPECT_EQ(inner->tip->text(), "hi");
}

TEST_F(UIPackageTest, LoadersAreBuiltAsTheRegisteredLoaderClassUntilTheFactoryIsCleared) {
  UIPackage::AddPackageFromBytes(kLoadingPackage);
  UIObjectFactory::SetLoaderExtension<ClientLoader>();
  auto screen = std::dynamic_pointer_cast<GComponent>(UIPackage::CreateObject("HotUpdate", "UIHotUpdate"));
  EXPECT_NE(screen->GetChild<ClientLoader>("_bglogin"), nullptr);
  EXPECT_NE(screen->GetChild<ClientLoader>("_GM"), nullptr);

  UIObjectFactory::Clear();
  screen = std::dynamic_pointer_cast<GComponent>(UIPackage::CreateObject("HotUpdate", "UIHotUpdate"));
  EXPECT_EQ(screen->GetChild<ClientLoader>("_bglogin"), nullptr);
  EXPECT_NE(screen->GetChild<GLoader>("_bglogin"), nullptr);
}

TEST_F(UIPackageTest, AClassOfTheWrongTypeIsRefusedAndTheUIsOwnClassIsBuilt) {
  UIPackage::AddPackageFromBytes(kLoadingPackage);
  ashen::testing::LogCapture log;
  UIObjectFactory::SetPackageItemExtension<LoadingScreen>("ui://lv85zl28bar0001");
  const auto bar = UIPackage::CreateObject("HotUpdate", "LoadingBar");
  EXPECT_NE(dynamic_cast<GProgressBar*>(bar.get()), nullptr);
  EXPECT_TRUE(log.contains("the class bound to ui://lv85zl28bar0001 is not a progressBar"));
}

TEST_F(UIPackageTest, MissingPackagesItemsAndPicturesGiveNull) {
  UIPackage::AddPackageFromBytes(kLoadingPackage);
  ashen::testing::LogCapture log;
  EXPECT_EQ(UIPackage::CreateObject("Nope", "UIHotUpdate"), nullptr);
  EXPECT_EQ(UIPackage::CreateObject("HotUpdate", "Nope"), nullptr);
  EXPECT_EQ(UIPackage::CreateObject("HotUpdate", "loading_bg"), nullptr);
  EXPECT_EQ(UIPackage::CreateObjectFromURL("ui://nothing"), nullptr);
  EXPECT_TRUE(log.contains("UIPackage: no package Nope"));
  EXPECT_TRUE(log.contains("UIPackage: no item Nope in package HotUpdate"));
  EXPECT_TRUE(log.contains("UIPackage: item ui://lv85zl28img0001 is a picture, not an object"));
}

TEST_F(UIPackageTest, RemovedPackagesAreGoneButTheirObjectsStayUsable) {
  UIPackage::AddPackageFromBytes(kLoadingPackage);
  UIPackage::AddPackageFromBytes(R"({"name":"Other","id":"o","items":[]})");
  const auto screen = std::dynamic_pointer_cast<GComponent>(UIPackage::CreateObject("HotUpdate", "UIHotUpdate"));

  UIPackage::RemovePackage("lv85zl28");
  EXPECT_EQ(UIPackage::GetByName("HotUpdate"), nullptr);
  EXPECT_NE(UIPackage::GetByName("Other"), nullptr);
  EXPECT_EQ(UIPackage::GetItemByURL(kScreenUrl), nullptr);
  screen->GetChild<GTextField>("_tip")->SetText("still here");

  UIPackage::RemoveAllPackages();
  EXPECT_EQ(UIPackage::GetByName("Other"), nullptr);
}

}  // namespace
}  // namespace ashen::ui
