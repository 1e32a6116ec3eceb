// The Lua surface of OrvSdkTool: every call of the SDK under its own name.
#include "sdk/orv_sdk_tool.h"

#include "platform/lua/class_binding.h"

namespace ashen {

// The parameter has no name and is never read: its type alone tells this overload from the
// LuaClassOf of other classes. No OrvSdkTool object has to exist for the description to be
// fetched.
const lua::ClassInfo& LuaClassOf(const OrvSdkTool*) {
  // Each entry ties a function's address, checked at compile time, to the string Lua looks up.
  // Renaming a C++ function breaks the build here, but changing a string does not, and scripts
  // using the old name would then miss it. Spellings such as "openQuesitonWeb" and
  // "updatePwdbyEmail" are therefore part of the script interface. Giving a listed function a
  // second overload would make its address ambiguous in this table.
  static constexpr lua::Member kMembers[] = {
      lua::Function<&OrvSdkTool::Init>("Init"),
      lua::Function<&OrvSdkTool::IsInited>("IsInited"),
      lua::Function<&OrvSdkTool::setDebug>("setDebug"),
      lua::Function<&OrvSdkTool::setOperation>("setOperation"),
      lua::Function<&OrvSdkTool::Login>("Login"),
      lua::Function<&OrvSdkTool::Bind>("Bind"),
      lua::Function<&OrvSdkTool::Unbind>("Unbind"),
      lua::Function<&OrvSdkTool::LoginNewAccount>("LoginNewAccount"),
      lua::Function<&OrvSdkTool::VerifyAccount>("VerifyAccount"),
      lua::Function<&OrvSdkTool::LoadBindInfo>("LoadBindInfo"),
      lua::Function<&OrvSdkTool::IsBindAccount>("IsBindAccount"),
      lua::Function<&OrvSdkTool::BindEmail>("BindEmail"),
      lua::Function<&OrvSdkTool::GetEmailCode>("GetEmailCode"),
      lua::Function<&OrvSdkTool::VerifyEmailCode>("VerifyEmailCode"),
      lua::Function<&OrvSdkTool::CheckBindEmailStatus>("CheckBindEmailStatus"),
      lua::Function<&OrvSdkTool::CheckBindAccountStatus>("CheckBindAccountStatus"),
      lua::Function<&OrvSdkTool::LoginByEmail>("LoginByEmail"),
      lua::Function<&OrvSdkTool::updatePwdbyEmail>("updatePwdbyEmail"),
      lua::Function<&OrvSdkTool::KQExitLogin>("KQExitLogin"),
      lua::Function<&OrvSdkTool::UpdateRoleInfo>("UpdateRoleInfo"),
      lua::Function<&OrvSdkTool::KQUpdateRoleInfo>("KQUpdateRoleInfo"),
      lua::Function<&OrvSdkTool::trackEvent>("trackEvent"),
      lua::Function<&OrvSdkTool::TrackRichEvent>("TrackRichEvent"),
      lua::Function<&OrvSdkTool::getFireBaseToken>("getFireBaseToken"),
      lua::Function<&OrvSdkTool::GetSDKVersion>("GetSDKVersion"),
      lua::Function<&OrvSdkTool::GetUserId>("GetUserId"),
      lua::Function<&OrvSdkTool::GetDeviceId>("GetDeviceId"),
      lua::Function<&OrvSdkTool::GetDeviceManuf>("GetDeviceManuf"),
      lua::Function<&OrvSdkTool::GetDeviceModel>("GetDeviceModel"),
      lua::Function<&OrvSdkTool::GetAdId>("GetAdId"),
      lua::Function<&OrvSdkTool::GetAppsflyerID>("GetAppsflyerID"),
      lua::Function<&OrvSdkTool::GetOpenAppUrl>("GetOpenAppUrl"),
      lua::Function<&OrvSdkTool::ShowToast>("ShowToast"),
      lua::Function<&OrvSdkTool::UploadFile>("UploadFile"),
      lua::Function<&OrvSdkTool::SelectAvatar>("SelectAvatar"),
      lua::Function<&OrvSdkTool::CallSDKShare>("CallSDKShare"),
      lua::Function<&OrvSdkTool::CopyData>("CopyData"),
      lua::Function<&OrvSdkTool::NeedShowLoginLoading>("NeedShowLoginLoading"),
      lua::Function<&OrvSdkTool::loadQuestionData>("loadQuestionData"),
      lua::Function<&OrvSdkTool::openQuesitonWeb>("openQuesitonWeb"),
      lua::Function<&OrvSdkTool::InitAdSDK>("InitAdSDK"),
      lua::Function<&OrvSdkTool::CheckDeviceSupportASTC>("CheckDeviceSupportASTC"),
      lua::Function<&OrvSdkTool::ReqPermission>("ReqPermission"),
      lua::Function<&OrvSdkTool::ShowAlbumDialog>("ShowAlbumDialog"),
      lua::Function<&OrvSdkTool::OpenDMA>("OpenDMA"),
      lua::Function<&OrvSdkTool::OpenURL>("OpenURL"),
      lua::Function<&OrvSdkTool::RequestIDFA>("RequestIDFA"),
      lua::Function<&OrvSdkTool::SaveScoreToGameCenter>("SaveScoreToGameCenter"),
      lua::Function<&OrvSdkTool::SaveAchievmentToGameCenter>("SaveAchievmentToGameCenter"),
      lua::Function<&OrvSdkTool::SaveEmailToFirebase>("SaveEmailToFirebase"),
  };
  // The first argument is the class name given to Lua. kMembers is static like kClass, so whatever
  // kClass keeps of the table stays valid after this function returns.
  static constexpr lua::ClassInfo kClass{"OrvSdkTool", kMembers};
  // Repeated calls return a reference to the same constant object, which lives until the program
  // ends; callers neither own nor free it.
  return kClass;
}

}  // namespace ashen
