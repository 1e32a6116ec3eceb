// ReportExtrasData: who and where the player is (account, role, server, versions, public IP),
// the context that telemetry, crash reporting and the SDK read. Lua fills it; setting the role
// or the account also makes it the crash services' user.
#pragma once

#include <cstdint>
#include <string>

#include "platform/lua/class_info.h"

namespace ashen {

class ReportExtrasData {
 public:
  static std::string _userId();
  static std::string RoleId();
  static void SetRoleId(const std::string& roleId);
  static std::string AccountId();
  static void SetAccountId(const std::string& accountId);
  static std::string UserName();
  static void SetUserName(const std::string& name);
  static std::int32_t BaseLevel();
  static void SetBaseLevel(std::int32_t level);
  static std::string AllianceId();
  static void SetAllianceId(const std::string& id);
  static std::string ServerId();
  static void SetServerId(const std::string& id);
  // The in-app version text until the version files replace it.
  static std::string GameVersion();
  static void SetGameVersion(const std::string& version);
  static std::string DocVersion();
  static void SetDocVersion(const std::string& version);
  static std::string PublicIp();
  static void SetPublicIp(const std::string& ip);
  // The last new-player milestone; persisted as the preference "OldUerTagID".
  static std::int32_t NewUerTagId();
  static void SetNewUerTagId(std::int32_t id);

  // The account id, or the device id while there is none.
  static std::string GetUserId();
  static void Clear();
};

const lua::ClassInfo& LuaClassOf(const ReportExtrasData*);

}  // namespace ashen
