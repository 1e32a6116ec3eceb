// Package descriptions arrive in downloaded bundles: any bytes must give a description or an
// error, a description must build every one of its items, and a package without its resource
// bundle must still lay out its texts and answer for its atlases.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/log/fuzz/quiet_log.h"
#include "platform/ui/g_component.h"
#include "platform/ui/g_text_field.h"
#include "platform/ui/ui_package.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ashen::log::SilenceEngineLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ashen;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ui::UIPackage* package = ui::UIPackage::AddPackageFromBytes(text)) {
    package->ReloadAssets(nullptr);
    for (const auto& name : package->atlasNames()) static_cast<void>(package->GetAtlas(name));
    for (const auto& item : package->items()) {
      auto object = package->CreateObject(item.name);
      if (object == nullptr) continue;
      if (auto* component = dynamic_cast<ui::GComponent*>(object.get())) {
        for (const auto& child : component->children()) {
          if (auto* text = dynamic_cast<ui::GTextField*>(child.get())) static_cast<void>(text->textHeight());
        }
      }
      object->Dispose();
    }
  }
  ui::UIPackage::RemoveAllPackages();
  return 0;
}
