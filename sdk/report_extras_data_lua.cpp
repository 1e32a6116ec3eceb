// The Lua surface of ReportExtrasData: the context as static properties.
#include "sdk/report_extras_data.h"

#include "platform/lua/class_binding.h"

namespace ashen {

// The unused pointer picks this overload by type.
const lua::ClassInfo& LuaClassOf(const ReportExtrasData*) {
  // A pair gives Lua a getter and a setter under one name, so assigning RoleId in a script runs
  // SetRoleId with its updates to the crash services. _userId has a getter alone and offers no
  // assignment. GetUserId and Clear are functions, so a script has to call them rather than read
  // them.
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&ReportExtrasData::_userId>("_userId"),
      lua::StaticProperty<&ReportExtrasData::RoleId, &ReportExtrasData::SetRoleId>("RoleId"),
      lua::StaticProperty<&ReportExtrasData::AccountId, &ReportExtrasData::SetAccountId>("AccountId"),
      lua::StaticProperty<&ReportExtrasData::UserName, &ReportExtrasData::SetUserName>("UserName"),
      lua::StaticProperty<&ReportExtrasData::BaseLevel, &ReportExtrasData::SetBaseLevel>("BaseLevel"),
      lua::StaticProperty<&ReportExtrasData::AllianceId, &ReportExtrasData::SetAllianceId>("AllianceId"),
      lua::StaticProperty<&ReportExtrasData::ServerId, &ReportExtrasData::SetServerId>("ServerId"),
      lua::StaticProperty<&ReportExtrasData::GameVersion, &ReportExtrasData::SetGameVersion>("GameVersion"),
      lua::StaticProperty<&ReportExtrasData::DocVersion, &ReportExtrasData::SetDocVersion>("DocVersion"),
      lua::StaticProperty<&ReportExtrasData::PublicIp, &ReportExtrasData::SetPublicIp>("PublicIp"),
      lua::StaticProperty<&ReportExtrasData::NewUerTagId, &ReportExtrasData::SetNewUerTagId>("NewUerTagId"),
      lua::Function<&ReportExtrasData::GetUserId>("GetUserId"),
      lua::Function<&ReportExtrasData::Clear>("Clear"),
  };
  // Static like the table it is built from, so the returned reference stays valid.
  static constexpr lua::ClassInfo kClass{"ReportExtrasData", kMembers};
  // Callers share this one constant object.
  return kClass;
}

}  // namespace ashen
