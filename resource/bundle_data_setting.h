// One packing rule: which folder it covers and how it names the bundles of the assets there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/lua/class_info.h"
#include "resource/bundle_pack_strategy.h"

namespace ashen {

struct BundleDataSetting {
  // Folder prefix the rule applies to; the empty string matches every path.
  std::string Dir;
  // The packer's; the client neither reads nor fills it.
  std::vector<std::string> Ignores;
  BundlePackStrategy Strategy = BundlePackStrategy::None_Default;
  // The ByRegex pattern: each match is replaced by its first capture group.
  std::string SingleNameStrip;
  // The bundle name is replaced by its MD5, keeping KeepDepth leading folders in clear.
  bool UsedMD5Name = false;
  std::int32_t KeepDepth = 0;

  friend bool operator==(const BundleDataSetting&, const BundleDataSetting&) = default;
};

const lua::ClassInfo& LuaClassOf(const BundleDataSetting*);

}  // namespace ashen
