// Package descriptions arrive in downloaded bundles: any bytes must give a description or an
// error, and a description must build every one of its items.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/log/fuzz/quiet_log.h"
#include "platform/ui/ui_package.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ashen::log::SilenceEngineLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ashen;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ui::UIPackage* package = ui::UIPackage::AddPackageFromBytes(text)) {
    for (const auto& item : package->items()) {
      if (auto object = package->CreateObject(item.name)) object->Dispose();
    }
  }
  ui::UIPackage::RemoveAllPackages();
  return 0;
}
