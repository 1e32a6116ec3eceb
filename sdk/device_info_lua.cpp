// The Lua surface of DeviceInfo: the facts, and the statics Lua stores, as fields of the run's state.
#include "sdk/device_info.h"

#include "sdk/sdk_state.h"
#include "platform/lua/class_binding.h"

namespace ashen {

// Describes the class to the Lua binding. The statics bind to members of sdkState(), the same
// storage the C++ side uses: a ping's result shows up in the DelayTime field, and a value Lua
// stores there is what GetDelayTime returns next. PublicIp is DevicePublicIp under another name,
// so CheckIp's answer appears in it.
const lua::ClassInfo& LuaClassOf(const DeviceInfo*) {
  // These strings are the names scripts use, so changing one breaks its callers even though the
  // C++ still compiles. InitSafeArea is bound to the empty Init, so scripts can call it without
  // effect. PublicIpEchoUrl is not listed; scripts reach it only through CheckIp.
  static constexpr lua::Member kMembers[] = {
      lua::Function<&DeviceInfo::Init>("Init"),
      lua::Function<&DeviceInfo::GetUdid>("GetUdid"),
      lua::Function<&DeviceInfo::GetDevice>("GetDevice"),
      lua::Function<&DeviceInfo::GetPublicIp>("GetPublicIp"),
      lua::Function<&DeviceInfo::GetOS>("GetOS"),
      lua::Function<&DeviceInfo::GetMemorySize>("GetMemorySize"),
      lua::Function<&DeviceInfo::GetiOSMajorVersion>("GetiOSMajorVersion"),
      lua::Function<&DeviceInfo::GetNetWorkType>("GetNetWorkType"),
      lua::Function<&DeviceInfo::GetLocalLanguage>("GetLocalLanguage"),
      lua::Function<&DeviceInfo::IsMirrorApp>("IsMirrorApp"),
      lua::Function<&DeviceInfo::GetDelayTime>("GetDelayTime"),
      lua::Function<&DeviceInfo::CheckIp>("CheckIp"),
      lua::Function<&DeviceInfo::SendPing>("SendPing"),
      lua::Function<&DeviceInfo::GetGlesVersion>("GetGlesVersion"),
      lua::Function<&DeviceInfo::OpenUrl>("OpenUrl"),
      lua::Function<&DeviceInfo::OpenCSLog>("OpenCSLog"),
      lua::Function<&DeviceInfo::CloseCSLog>("CloseCSLog"),
      lua::Function<&DeviceInfo::Init>("InitSafeArea"),
      lua::StaticProperty<&DeviceInfo::CodeVersion>("CodeVersion"),
      lua::StaticField<&sdkState, &SdkState::DevicePublicIp>("PublicIp"),
      lua::StaticField<&sdkState, &SdkState::FcmToken>("FcmToken"),
      lua::StaticField<&sdkState, &SdkState::Region>("Region"),
      lua::StaticField<&sdkState, &SdkState::Alpha2>("Alpha2"),
      lua::StaticField<&sdkState, &SdkState::TimeStamp>("TimeStamp"),
      lua::StaticField<&sdkState, &SdkState::DeviceLevel>("DeviceLevel"),
      lua::StaticField<&sdkState, &SdkState::DelayTime>("DelayTime"),
      lua::StaticField<&sdkState, &SdkState::IsNewPing>("IsNewPing"),
      lua::StaticField<&sdkState, &SdkState::GpuLevel>("GpuLevel"),
      lua::StaticField<&sdkState, &SdkState::CurLan>("CurLan"),
      lua::StaticField<&sdkState, &SdkState::Top>("Top"),
      lua::StaticField<&sdkState, &SdkState::Bottom>("Bottom"),
      lua::StaticField<&sdkState, &SdkState::UseBlackArea>("UseBlackArea"),
      lua::StaticField<&sdkState, &SdkState::Idfa>("Idfa"),
      lua::StaticField<&sdkState, &SdkState::Idfv>("Idfv"),
  };
  // The table and the description are both static, so the returned reference stays valid for the
  // rest of the run.
  static constexpr lua::ClassInfo kClass{"DeviceInfo", kMembers};
  return kClass;
}

}  // namespace ashen
