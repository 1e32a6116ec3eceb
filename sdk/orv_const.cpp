/*
 * Reads each publisher id and key from the current SdkSettings at the moment of the call. Nothing
 * is cached here, and each getter returns its own string, so a caller may keep the result without
 * holding on to the settings.
 */
#include "sdk/orv_const.h"

#include "sdk/sdk_settings.h"

namespace ashen {

std::string OrvConst::Channel() { return SdkSettings::Current().Channel; }
std::string OrvConst::AFDevKey() { return SdkSettings::Current().AFDevKey; }
// The fallback of OrvSdkTool::ChooseGameId, used when neither the review server nor a regional or
// store edition applies.
std::string OrvConst::AndroidGameId() { return SdkSettings::Current().AndroidGameId; }
std::string OrvConst::IosGameId() { return SdkSettings::Current().IosGameId; }
std::string OrvConst::TaiwanAndroidGameId() { return SdkSettings::Current().TaiwanAndroidGameId; }
std::string OrvConst::TaiwanIosGameId() { return SdkSettings::Current().TaiwanIosGameId; }
std::string OrvConst::JapanAndroidGameId() { return SdkSettings::Current().JapanAndroidGameId; }
std::string OrvConst::JapanIosGameId() { return SdkSettings::Current().JapanIosGameId; }
std::string OrvConst::HuaWeiGameId() { return SdkSettings::Current().HuaWeiGameId; }
// On the review server ChooseGameId takes this id ahead of the edition ids.
std::string OrvConst::AndroidReviewGameId() { return SdkSettings::Current().AndroidReviewGameId; }
std::string OrvConst::IosReviewGameId() { return SdkSettings::Current().IosReviewGameId; }
std::string OrvConst::JPIosReviewGameId() { return SdkSettings::Current().JPIosReviewGameId; }
std::string OrvConst::AppleStoreId() { return SdkSettings::Current().AppleStoreId; }
std::string OrvConst::TaiwanAppleStoreId() { return SdkSettings::Current().TaiwanAppleStoreId; }
std::string OrvConst::JapanAppleStoreId() { return SdkSettings::Current().JapanAppleStoreId; }

}  // namespace ashen
