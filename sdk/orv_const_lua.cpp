// The Lua surface of OrvConst: each value as a read-only static.
#include "sdk/orv_const.h"

#include "platform/lua/class_binding.h"

namespace ashen {

// Selected by the pointer's type; the pointer itself is not read, so a null one will do.
const lua::ClassInfo& LuaClassOf(const OrvConst*) {
  // The rows name getter functions, where those of OrvChannel name constants. The table therefore
  // holds no id or key itself: a value comes from SdkSettings when its getter runs. A new getter
  // in OrvConst needs its own row here.
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&OrvConst::Channel>("Channel"),
      lua::StaticProperty<&OrvConst::AFDevKey>("AFDevKey"),
      lua::StaticProperty<&OrvConst::AndroidGameId>("AndroidGameId"),
      lua::StaticProperty<&OrvConst::IosGameId>("IosGameId"),
      lua::StaticProperty<&OrvConst::TaiwanAndroidGameId>("TaiwanAndroidGameId"),
      lua::StaticProperty<&OrvConst::TaiwanIosGameId>("TaiwanIosGameId"),
      lua::StaticProperty<&OrvConst::JapanAndroidGameId>("JapanAndroidGameId"),
      lua::StaticProperty<&OrvConst::JapanIosGameId>("JapanIosGameId"),
      lua::StaticProperty<&OrvConst::HuaWeiGameId>("HuaWeiGameId"),
      lua::StaticProperty<&OrvConst::AndroidReviewGameId>("AndroidReviewGameId"),
      lua::StaticProperty<&OrvConst::IosReviewGameId>("IosReviewGameId"),
      lua::StaticProperty<&OrvConst::JPIosReviewGameId>("JPIosReviewGameId"),
      lua::StaticProperty<&OrvConst::AppleStoreId>("AppleStoreId"),
      lua::StaticProperty<&OrvConst::TaiwanAppleStoreId>("TaiwanAppleStoreId"),
      lua::StaticProperty<&OrvConst::JapanAppleStoreId>("JapanAppleStoreId"),
  };
  // Static, so the reference returned stays valid after the call.
  static constexpr lua::ClassInfo kClass{"OrvConst", kMembers};
  return kClass;
}

}  // namespace ashen
