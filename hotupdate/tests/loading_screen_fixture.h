// Test support for the loading screen: reading what it shows, and putting the process-wide UI
// back as a fresh process has it, so that one test's screen never leaks into the next.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "hotupdate/hu_loading.h"
#include "platform/ui/ui_object_factory.h"
#include "platform/ui/ui_package.h"
#include "platform/ui/ui_root.h"

namespace ashen::testing {

// The hot-update state itself is the test's own (a ClientState it holds, or its Main's).
inline void ResetLoadingScreen() {
  HULoading::Close();
  ui::UIRoot::Instance().DisposeStage();
  ui::UIRoot::Instance().CreateStage();
  ui::UIPackage::RemoveAllPackages();
  ui::UIObjectFactory::Clear();
}

inline std::string TipLine() { return HULoading::state().ins && HULoading::state().ins->m_tip ? HULoading::state().ins->m_tip->text() : ""; }
inline std::string StatusLine() {
  return HULoading::state().ins && HULoading::state().ins->m_upText ? HULoading::state().ins->m_upText->text() : "";
}

// The topmost alert shown, if any.
inline UI_Alert* ShownAlert() {
  UI_Alert* shown = nullptr;
  for (const auto& object : ui::UIRoot::Instance().children()) {
    if (auto* alert = dynamic_cast<UI_Alert*>(object.get())) shown = alert;
  }
  return shown;
}

inline int ShownScreens() {
  int count = 0;
  for (const auto& object : ui::UIRoot::Instance().children()) count += dynamic_cast<UI_HotUpdate*>(object.get()) ? 1 : 0;
  return count;
}

// Sets the locale variable the device language is read from, and puts it back afterwards.
class DeviceLocale {
 public:
  explicit DeviceLocale(const char* locale) {
    if (const char* old = std::getenv("LC_ALL")) saved_ = old;
    ::setenv("LC_ALL", locale, 1);
  }
  ~DeviceLocale() {
    if (saved_) {
      ::setenv("LC_ALL", saved_->c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
  }
  DeviceLocale(const DeviceLocale&) = delete;
  DeviceLocale& operator=(const DeviceLocale&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace ashen::testing
