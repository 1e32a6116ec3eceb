#include "platform/host/url_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/log_capture.h"

namespace ashen::host {
namespace {

TEST(UrlOpenerTest, WithoutAHostHandlerTheAddressIsOnlyLogged) {
  testing::LogCapture log;
  UrlOpener::OpenURL("https://store.example/app");
  EXPECT_TRUE(log.contains("OpenURL (no host handler): https://store.example/app"));
}

TEST(UrlOpenerTest, TheInstalledHandlerReceivesTheAddressUntilRemoved) {
  std::vector<std::string> opened;
  UrlOpener::SetOpenURLHook([&opened](std::string_view url) { opened.emplace_back(url); });
  UrlOpener::OpenURL("https://store.example/app");
  UrlOpener::SetOpenURLHook({});

  testing::LogCapture log;
  UrlOpener::OpenURL("https://store.example/other");
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/app"});
  EXPECT_TRUE(log.contains("https://store.example/other"));
}

}  // namespace
}  // namespace ashen::host
