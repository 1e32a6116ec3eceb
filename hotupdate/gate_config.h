// GateConfig: which deployment stage this build is, the addresses of the gate and of the
// hot-update file server with their rotation through backups after failures, the store page,
// and the player's country as the gate last reported it. The stage and the configuration are
// read once from the packed files "stage" and "config.json". Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/json.h"
#include "platform/lua/class_info.h"

namespace ashen {

class GateConfig {
 public:
  static constexpr std::string_view StageFileName = "stage";
  static constexpr std::string_view ConfigFileName = "config.json";
  static constexpr std::string_view countryKey = "__my_country";

  // ---- Stage ----
  // The trimmed stage name, read from the packed "stage" file until a read succeeds.
  static std::string GetStage();
  // Case-sensitive tests of the stage name: "contains" for the regional and production
  // markers, whole-name equality for the internal stages.
  static bool IsProduction();
  static bool IsDev();
  static bool IsMaster();
  static bool IsStaging();
  static bool IsTaiwan();
  static bool IsKestrine();
  static bool IsHuaWei();
  static bool IsJapan();

  // ---- Configuration ----
  // The parsed "config.json"; an empty object when the package holds no valid one (reported once).
  static const codec::Json& LoadFromJson();
  // A top-level member as text; none when absent.
  static std::optional<std::string> RawGet(std::string_view key);
  // The member named by the stage already read; none before GetStage has succeeded.
  static const codec::Json* Config();
  // A member of the stage's settings as text; none when absent.
  static std::optional<std::string> GetValue(std::string_view key);

  // ---- Gate and its backups ----
  // The selected backup gate on a production stage, else the stage's "Gate".
  static std::string GateUrl();
  static std::string GateHost();
  static std::string DefaultGateHost();
  // The stage's "BackupGates" entries ("host:port:extra"), in order.
  static std::vector<std::string> Hosts();
  static std::string GetBackupHost();
  static bool IsUseBackup();
  // After a failed update check on a production stage: the next gate of default, B1 .. Bn.
  static void UseNextHost();

  // ---- Hot-update file server and its backups ----
  static std::string HotUpdateUrl();
  static std::string WhiteHotupdateUrl();
  // After a failed version-list download on a production stage: the next backup server.
  static void UseNextCDN();

  // ---- Store and country ----
  // Asks the host to open the stage's store page.
  static void GotoStore();
  // The stored country; empty when none was stored.
  static std::string GetCountry();
  static void SetCountry(std::string_view country);
  // Forgets the country of this session (GameVersion::Country); the stored one stays.
  static void CleanCountryInfo();

  // Forgets the stage, the configuration and the rotation, as at process start. A restart keeps
  // them; tools and tests that switch packages call this.
  static void Reset();
};

const lua::ClassInfo& LuaClassOf(const GateConfig*);

}  // namespace ashen
