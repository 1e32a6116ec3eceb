/*
 * Keeps the player's context in the shared SdkState and copies changes to the crash services. Most
 * setters store the field first and then call contextChanged, so the copy is refreshed after the
 * new value is in place. Role and account ids also become the crash user, and the later of the two
 * calls wins.
 */
#include "sdk/report_extras_data.h"

#include "hotupdate/game_version.h"
#include "platform/store/player_prefs.h"
#include "resource/util.h"
#include "sdk/bugly_tool.h"
#include "sdk/firebase_tool.h"
#include "sdk/sdk_state.h"

namespace ashen {
namespace {

// The spelling is part of the stored preference; changing it would lose the values already saved.
constexpr std::string_view kOldUserTagKey = "OldUerTagID";

SdkState& fields() { return sdkState(); }

// A crash report carries the context as it was: the crash handler's copy follows every change.
void contextChanged() { BuglyTool::Instance().SetExtrasData(); }

}  // namespace

std::string ReportExtrasData::_userId() {
  // The device id is fetched once and then served from the state.
  if (!fields().userId) fields().userId = Util::GetDeviceId();
  return *fields().userId;
}

std::string ReportExtrasData::RoleId() { return fields().roleId; }

void ReportExtrasData::SetRoleId(const std::string& roleId) {
  fields().roleId = roleId;
  contextChanged();
  BuglyTool::Instance().SetUserId(roleId);
  FirebaseTool::Instance().SetUseId(roleId);
  // Setting the role also sets up the custom keys; setting the account does not.
  FirebaseTool::Instance().InitCustomKey();
}

std::string ReportExtrasData::AccountId() { return fields().accountId; }

void ReportExtrasData::SetAccountId(const std::string& accountId) {
  fields().accountId = accountId;
  contextChanged();
  BuglyTool::Instance().SetUserId(accountId);
  FirebaseTool::Instance().SetUseId(accountId);
}

std::string ReportExtrasData::UserName() { return fields().UserName; }
void ReportExtrasData::SetUserName(const std::string& name) {
  fields().UserName = name;
  contextChanged();
}
std::int32_t ReportExtrasData::BaseLevel() { return fields().BaseLevel; }
void ReportExtrasData::SetBaseLevel(std::int32_t level) {
  fields().BaseLevel = level;
  contextChanged();
}
std::string ReportExtrasData::AllianceId() { return fields().AllianceId; }
void ReportExtrasData::SetAllianceId(const std::string& id) {
  fields().AllianceId = id;
  contextChanged();
}
std::string ReportExtrasData::ServerId() { return fields().ServerId; }
void ReportExtrasData::SetServerId(const std::string& id) {
  fields().ServerId = id;
  contextChanged();
}

std::string ReportExtrasData::GameVersion() {
  // Only an unset version falls back. An empty text passed to SetGameVersion counts as set and is
  // returned as it is.
  if (!fields().GameVersion) return GameVersion::state().InAppVersion.String;
  return *fields().GameVersion;
}
void ReportExtrasData::SetGameVersion(const std::string& version) {
  fields().GameVersion = version;
  contextChanged();
}
std::string ReportExtrasData::DocVersion() { return fields().DocVersion; }
void ReportExtrasData::SetDocVersion(const std::string& version) {
  fields().DocVersion = version;
  contextChanged();
}

std::string ReportExtrasData::PublicIp() { return fields().PublicIp.value_or(fields().DevicePublicIp); }
void ReportExtrasData::SetPublicIp(const std::string& ip) {
  fields().PublicIp = ip;
  contextChanged();
}

std::int32_t ReportExtrasData::NewUerTagId() {
  if (!fields().NewUerTagId) {
    // A missing preference reads as "0" and text that is not a number becomes 0. The result is
    // cached, so the preference is read at most once.
    fields().NewUerTagId = Util::Int(store::PlayerPrefs::GetString(kOldUserTagKey, "0")).value_or(0);
  }
  return *fields().NewUerTagId;
}

void ReportExtrasData::SetNewUerTagId(std::int32_t id) {
  fields().NewUerTagId = id;
  // Written along with the cached value, so the milestone survives a restart.
  store::PlayerPrefs::SetString(kOldUserTagKey, std::to_string(id));
}

std::string ReportExtrasData::GetUserId() { return AccountId().empty() ? _userId() : AccountId(); }

// Account and role go through their setters, so the crash services' user becomes empty too. The
// other fields are reset directly and share one contextChanged at the end. Versions, public IP,
// device id and milestone are kept.
void ReportExtrasData::Clear() {
  SetAccountId("");
  SetRoleId("");
  fields().UserName.clear();
  fields().AllianceId.clear();
  fields().BaseLevel = 0;
  fields().ServerId = "-1";
  contextChanged();
}

}  // namespace ashen
