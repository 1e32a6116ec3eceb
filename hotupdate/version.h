// Version: a three-part content version ("1.2.1711008000": main, sub, and a build timestamp in
// Unix seconds), ordered by its numbers; the text it was made from is kept but never compared.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/lua/class_info.h"

namespace ashen {

class Version {
 public:
  static constexpr std::string_view VersionFileName = "version.txt";
  static constexpr std::string_view VersionListFileName = "version_list";
  static constexpr std::string_view DynResVersionFileName = "dynamicres_version_list";
  static constexpr std::string_view TransferedVersionFileName = "transfered_version.txt";
  static const Version NullVersion;

  Version() = default;
  // An empty text gives the defaults. Otherwise String is the trimmed text, and the numbers are
  // read from it; a part that does not parse ends the reading, keeping the numbers read so far.
  explicit Version(std::string_view text);

  bool isZero() const { return Main == 0 && Sub == 0 && Fix == 0; }

  // The current "version.txt" (the document copy when it exists), logged.
  static Version GetLocalVersion();
  // The packed "version.txt".
  static Version GetInAppVersion();

  friend bool operator==(const Version& a, const Version& b);
  friend std::strong_ordering operator<=>(const Version& a, const Version& b);

  std::string String = "0.0.0";
  std::int32_t Main = 0;
  std::int32_t Sub = 0;
  std::int32_t Fix = 0;
};

const lua::ClassInfo& LuaClassOf(const Version*);

}  // namespace ashen
