// Client.ResourceLoadMethod.SYNC and SYNC_WITH_QUEUE: how a queued load is served.
#include "resource/resource_load_method.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// StaticProperty takes an address as its template argument, and an enumerator has none, so each
// value gets a constant.
constexpr ResourceLoadMethod kSync = ResourceLoadMethod::SYNC;
constexpr ResourceLoadMethod kSyncWithQueue = ResourceLoadMethod::SYNC_WITH_QUEUE;

}  // namespace

const lua::ClassInfo& ResourceLoadMethodLuaValues() {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&kSync>("SYNC"),
      lua::StaticProperty<&kSyncWithQueue>("SYNC_WITH_QUEUE"),
  };
  // Static, because the caller receives a reference and the class description refers to the member
  // table.
  static constexpr lua::ClassInfo kClass{"ResourceLoadMethod", kMembers};
  return kClass;
}

}  // namespace ashen
