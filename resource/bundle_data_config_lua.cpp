// The Lua surface of BundleDataConfig: the packing rules and the file-to-bundle map as read from
// the configuration bundle (copies: scripts cannot change the rules in force), and Reset. Reading
// them while the configuration bundle cannot be read is a Lua error.
#include "resource/bundle_data_config.h"

#include <map>
#include <string>

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

BundleDataSetting DefaultRule() { return BundleDataConfig::Default(); }

std::map<std::string, std::string> LuaFileMap() {
  const BundleDataConfig::FileToBundleMap& map = BundleDataConfig::LuaFileMap();
  return {map.begin(), map.end()};
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const BundleDataConfig*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&BundleDataConfig::BaseDir>("BaseDir"),
      lua::StaticProperty<&DefaultRule>("Default"),
      lua::StaticProperty<&BundleDataConfig::Packs>("Packs"),
      lua::StaticProperty<&LuaFileMap>("LuaFileMap"),
      lua::Function<&BundleDataConfig::Reset>("Reset"),
  };
  static constexpr lua::ClassInfo kClass{"BundleDataConfig", kMembers};
  return kClass;
}

}  // namespace ashen
