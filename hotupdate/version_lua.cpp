// The Lua surface of Version. Scripts make versions, read and write their fields and compare them
// with ==, < and <=, which order by the numbers alone as in C++. A version crosses by value: a
// field read from GameVersion is a copy, and writing one back takes an assignment.
#include "hotupdate/version.h"

#include <memory>
#include <optional>

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// No text, or an empty one, gives "0.0.0".
std::shared_ptr<Version> NewVersion(std::optional<std::string_view> text) {
  return std::make_shared<Version>(text.value_or(std::string_view()));
}

bool Equal(const Version& a, const Version& b) { return a == b; }
// A version is never equal to another kind of object.
bool NotAVersion(const lua::LuaRef&, const lua::LuaRef&) { return false; }
bool Less(const Version& a, const Version& b) { return a < b; }
bool LessOrEqual(const Version& a, const Version& b) { return a <= b; }
const std::string& Text(const Version& version) { return version.String; }

}  // namespace

const lua::ClassInfo& LuaClassOf(const Version*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&NewVersion>("New"),
      lua::StaticProperty<&Version::VersionFileName>("VersionFileName"),
      lua::StaticProperty<&Version::VersionListFileName>("VersionListFileName"),
      lua::StaticProperty<&Version::DynResVersionFileName>("DynResVersionFileName"),
      lua::StaticProperty<&Version::TransferedVersionFileName>("TransferedVersionFileName"),
      lua::StaticProperty<&Version::NullVersion>("NullVersion"),
      lua::Function<&Version::GetLocalVersion>("GetLocalVersion"),
      lua::Function<&Version::GetInAppVersion>("GetInAppVersion"),
      lua::Property<&Version::String>("String"),
      lua::Property<&Version::Main>("Main"),
      lua::Property<&Version::Sub>("Sub"),
      lua::Property<&Version::Fix>("Fix"),
      lua::Method<&Version::isZero>("isZero"),
      lua::Metamethod<&Equal, &NotAVersion>("__eq"),
      lua::Metamethod<&Less>("__lt"),
      lua::Metamethod<&LessOrEqual>("__le"),
      lua::Metamethod<&Text>("__tostring"),
  };
  static constexpr lua::ClassInfo kClass{"Version", kMembers};
  return kClass;
}

}  // namespace ashen
