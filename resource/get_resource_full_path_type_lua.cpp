// Client.GetResourceFullPathType.Invalid, InApp, InDocument: what ResourceModule's lookup found.
#include "resource/resource_module.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

constexpr GetResourceFullPathType kInvalid = GetResourceFullPathType::Invalid;
constexpr GetResourceFullPathType kInApp = GetResourceFullPathType::InApp;
constexpr GetResourceFullPathType kInDocument = GetResourceFullPathType::InDocument;

}  // namespace

const lua::ClassInfo& GetResourceFullPathTypeLuaValues() {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&kInvalid>("Invalid"),
      lua::StaticProperty<&kInApp>("InApp"),
      lua::StaticProperty<&kInDocument>("InDocument"),
  };
  static constexpr lua::ClassInfo kClass{"GetResourceFullPathType", kMembers};
  return kClass;
}

}  // namespace ashen
