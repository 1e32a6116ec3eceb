// OrvConst: the publisher's channel, tracking key and the game and store ids of each edition.
// They are the deployment's values (SdkSettings); Lua reads them, nothing logs them.
#pragma once

#include <string>

#include "platform/lua/class_info.h"

namespace ashen {

class OrvConst {
 public:
  static std::string Channel();
  static std::string AFDevKey();
  static std::string AndroidGameId();
  static std::string IosGameId();
  static std::string TaiwanAndroidGameId();
  static std::string TaiwanIosGameId();
  static std::string JapanAndroidGameId();
  static std::string JapanIosGameId();
  static std::string HuaWeiGameId();
  static std::string AndroidReviewGameId();
  static std::string IosReviewGameId();
  static std::string JPIosReviewGameId();
  static std::string AppleStoreId();
  static std::string TaiwanAppleStoreId();
  static std::string JapanAppleStoreId();
};

const lua::ClassInfo& LuaClassOf(const OrvConst*);

}  // namespace ashen
