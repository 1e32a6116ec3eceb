// The Lua surface of GateConfig: every operation, under the same names. The configuration
// reaches Lua as a table made from it (json_stack.h): a script's changes stay its own.
#include "hotupdate/gate_config.h"

#include <optional>

#include "platform/lua/class_binding.h"
#include "platform/lua/json_stack.h"

namespace ashen {
namespace {

// nil before the stage has been read, or when the configuration has no member for it.
std::optional<codec::Json> StageConfig() {
  const codec::Json* config = GateConfig::Config();
  if (config == nullptr) return std::nullopt;
  return *config;
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const GateConfig*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&GateConfig::GetStage>("GetStage"),
      lua::Function<&GateConfig::IsProduction>("IsProduction"),
      lua::Function<&GateConfig::IsDev>("IsDev"),
      lua::Function<&GateConfig::IsMaster>("IsMaster"),
      lua::Function<&GateConfig::IsStaging>("IsStaging"),
      lua::Function<&GateConfig::IsTaiwan>("IsTaiwan"),
      lua::Function<&GateConfig::IsKestrine>("IsKestrine"),
      lua::Function<&GateConfig::IsHuaWei>("IsHuaWei"),
      lua::Function<&GateConfig::IsJapan>("IsJapan"),
      lua::Function<&GateConfig::RawGet>("RawGet"),
      lua::Function<&GateConfig::GetValue>("GetValue"),
      lua::Function<&GateConfig::GateUrl>("GateUrl"),
      lua::Function<&GateConfig::GateHost>("GateHost"),
      lua::Function<&GateConfig::DefaultGateHost>("DefaultGateHost"),
      lua::Function<&GateConfig::Hosts>("Hosts"),
      lua::Function<&GateConfig::GetBackupHost>("GetBackupHost"),
      lua::Function<&GateConfig::IsUseBackup>("IsUseBackup"),
      lua::Function<&GateConfig::UseNextHost>("UseNextHost"),
      lua::Function<&GateConfig::HotUpdateUrl>("HotUpdateUrl"),
      lua::Function<&GateConfig::WhiteHotupdateUrl>("WhiteHotupdateUrl"),
      lua::Function<&GateConfig::UseNextCDN>("UseNextCDN"),
      lua::Function<&GateConfig::GotoStore>("GotoStore"),
      lua::Function<&GateConfig::GetCountry>("GetCountry"),
      lua::Function<&GateConfig::SetCountry>("SetCountry"),
      lua::Function<&GateConfig::CleanCountryInfo>("CleanCountryInfo"),
      lua::Function<&GateConfig::LoadFromJson>("LoadFromJson"),
      lua::Function<&StageConfig>("Config"),
  };
  static constexpr lua::ClassInfo kClass{"GateConfig", kMembers};
  return kClass;
}

}  // namespace ashen
