// The Lua surface of BundleEditor: the packing rules of the configuration bundle, deepest folder
// first, and the parser the packer shares.
#include "resource/bundle_editor.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const BundleEditor*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&BundleEditor::GetConf>("GetConf"),
      lua::Function<&BundleEditor::ParseConf>("ParseConf"),
      lua::Function<&BundleEditor::Reset>("Reset"),
  };
  static constexpr lua::ClassInfo kClass{"BundleEditor", kMembers};
  return kClass;
}

}  // namespace ashen
