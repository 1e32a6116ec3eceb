// The Lua surface of BundleDataSetting: a packing rule crosses by value, so a script reads (and
// may change) its own copy; the rules in force stay as the configuration made them.
#include "resource/bundle_data_setting.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const BundleDataSetting*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&BundleDataSetting::Dir>("Dir"),
      lua::Property<&BundleDataSetting::Ignores>("Ignores"),
      lua::Property<&BundleDataSetting::Strategy>("Strategy"),
      lua::Property<&BundleDataSetting::SingleNameStrip>("SingleNameStrip"),
      lua::Property<&BundleDataSetting::UsedMD5Name>("UsedMD5Name"),
      lua::Property<&BundleDataSetting::KeepDepth>("KeepDepth"),
  };
  static constexpr lua::ClassInfo kClass{"BundleDataSetting", kMembers};
  return kClass;
}

}  // namespace ashen
