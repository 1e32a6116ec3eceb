// The Lua surface of DownloadManager: its constants. Lua drives the manager through ResMgr.
#include "hotupdate/background/download_manager.h"

#include <string>

#include "platform/lua/class_binding.h"

namespace ashen::GameEngine::Download {
namespace {

// StaticProperty takes a function as its template argument, so each constant gets a small getter;
// the two texts are copied from string views into strings.
std::string downSpeedEvent() { return std::string(DownloadManager::DOWN_SPEED_EVENT); }
std::string downloadTemp() { return std::string(DownloadManager::DOWNLOAD_TMEP); }
std::int32_t constBytes() { return DownloadManager::CONST_BYTES; }

}  // namespace

// The unnamed pointer is never read; its type alone selects this overload. Both tables are static,
// so the returned reference stays valid.
const lua::ClassInfo& LuaClassOf(const DownloadManager*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&downSpeedEvent>("DOWN_SPEED_EVENT"),
      lua::StaticProperty<&downloadTemp>("DOWNLOAD_TMEP"),
      lua::StaticProperty<&constBytes>("CONST_BYTES"),
  };
  static constexpr lua::ClassInfo kClass{"DownloadManager", kMembers};
  return kClass;
}

}  // namespace ashen::GameEngine::Download
