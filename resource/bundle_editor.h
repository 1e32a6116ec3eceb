// The reader of the packing rules, the text asset "bundle" of the configuration bundle: a JSON
// array of {"Dir", "Strategy", "MD5", "NameStrip", "Depth"} objects. The packer parses its copy
// of the same text with ParseConf, so both sides accept and refuse exactly the same rules.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/lua/class_info.h"
#include "resource/bundle_data_setting.h"

namespace ashen {

class BundleEditor {
 public:
  // The rules of the text in its order. An entry that is not a well-formed rule is logged and
  // skipped; the others still count. None when the text is not a JSON array.
  static std::optional<std::vector<BundleDataSetting>> ParseConf(std::string_view text);

  // ParseConf of "bundle" (BundleDataConfig::ReadConfigText), parsed on first use and cached
  // until Reset. Throws BundleConfigError when the text is missing or not a JSON array; the
  // failure is not cached, so the next call tries again.
  static const std::vector<BundleDataSetting>& GetConf();

  static void Reset();
};

const lua::ClassInfo& LuaClassOf(const BundleEditor*);

}  // namespace ashen
