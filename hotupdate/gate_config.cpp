#include "hotupdate/gate_config.h"

#include "base/log.h"
#include "hotupdate/game_version.h"
#include "platform/host/url_opener.h"
#include "resource/res_mgr.h"
#include "resource/util.h"
#include "resource/version_numbers.h"

namespace ashen {
namespace {

// The rotation walks the backups after failures; the counters only grow for the process.
struct State {
  std::string stage;
  std::optional<codec::Json> config;
  bool useBackup = false;
  std::int32_t backupGateIdx = 0;
  std::int32_t backupCDNIdx = 0;
  std::string backupGate;
};

State& state() {
  static State instance;
  return instance;
}

std::optional<std::string> textOf(const codec::Json& root, std::string_view key) {
  if (!root.is_object()) return std::nullopt;
  const auto member = root.find(key);
  if (member == root.end() || member->is_null()) return std::nullopt;
  if (member->is_string()) return member->get<std::string>();
  return member->dump();
}

std::vector<std::string> stringsOf(std::string_view key) {
  std::vector<std::string> entries;
  const codec::Json* config = GateConfig::Config();
  if (config == nullptr || !config->is_object()) return entries;
  const auto member = config->find(key);
  if (member == config->end() || !member->is_array()) return entries;
  for (const auto& entry : *member) entries.push_back(entry.is_string() ? entry.get<std::string>() : std::string());
  return entries;
}

codec::Json parsedConfig() {
  Log::Info("GateConfig.LoadFromJson");
  const auto bytes = ResMgr::LoadInAppFileBytes(GateConfig::ConfigFileName);
  Log::Info("LoadContent   end====");
  if (!bytes) {
    Log::Error("GateConfig: the package holds no {0}", GateConfig::ConfigFileName);
    return codec::Json::object();
  }
  auto parsed = codec::ParseJson(codec::AsText(*bytes));
  if (!parsed || !parsed->is_object()) {
    Log::Error("GateConfig: {0} is not a JSON object", GateConfig::ConfigFileName);
    return codec::Json::object();
  }
  return std::move(*parsed);
}

// "host:port:extra" -> "http(s)://host:port"; https only for port 443. Anything else gives "".
std::string backupGateAddress(std::string_view entry) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t colon; (colon = entry.find(':', start)) != std::string_view::npos; start = colon + 1) {
    parts.push_back(entry.substr(start, colon - start));
  }
  parts.push_back(entry.substr(start));
  if (parts.size() != 3) return {};
  const std::string_view scheme = parts[1] == "443" ? "https" : "http";
  return std::string(scheme) + "://" + std::string(parts[0]) + ":" + std::string(parts[1]);
}

// The host name of an address: between the scheme and the port or path, without user name.
std::string hostOf(std::string_view url) {
  if (const auto scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  url = url.substr(0, url.find_first_of("/?#"));
  if (const auto at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
  if (url.starts_with('[')) return std::string(url.substr(0, url.find(']') + 1));
  return std::string(url.substr(0, url.find(':')));
}

bool stageContains(std::string_view marker) { return GateConfig::GetStage().find(marker) != std::string::npos; }
bool stageIs(std::string_view name) { return GateConfig::GetStage() == name; }

}  // namespace

std::string GateConfig::GetStage() {
  State& s = state();
  if (s.stage.empty()) {
    if (const auto bytes = ResMgr::LoadInAppFileBytes(StageFileName)) s.stage = TrimWhiteSpace(codec::AsText(*bytes));
  }
  return s.stage;
}

bool GateConfig::IsProduction() { return stageContains("Product"); }
bool GateConfig::IsDev() { return stageIs("Develop"); }
bool GateConfig::IsMaster() { return stageIs("Master"); }
bool GateConfig::IsStaging() { return stageIs("Staging"); }
bool GateConfig::IsTaiwan() { return stageContains("Taiwan"); }
bool GateConfig::IsKestrine() { return stageContains("Kestrine"); }
bool GateConfig::IsHuaWei() { return stageContains("HuaWei"); }
bool GateConfig::IsJapan() { return stageContains("Japan"); }

const codec::Json& GateConfig::LoadFromJson() {
  State& s = state();
  if (!s.config) s.config = parsedConfig();
  return *s.config;
}

std::optional<std::string> GateConfig::RawGet(std::string_view key) { return textOf(LoadFromJson(), key); }

const codec::Json* GateConfig::Config() {
  const codec::Json& root = LoadFromJson();
  const auto member = root.find(state().stage);
  return member == root.end() ? nullptr : &*member;
}

std::optional<std::string> GateConfig::GetValue(std::string_view key) {
  const codec::Json* config = Config();
  return config != nullptr ? textOf(*config, key) : std::nullopt;
}

std::string GateConfig::GateUrl() {
  if (IsUseBackup()) {
    std::string address = backupGateAddress(state().backupGate);
    if (!address.empty()) {
      Log::Info("Use backupHost Idx:{0}", state().backupGateIdx);
      return address;
    }
  }
  return GetValue("Gate").value_or("");
}

std::string GateConfig::GateHost() { return hostOf(GateUrl()); }
std::string GateConfig::DefaultGateHost() { return hostOf(GetValue("Gate").value_or("")); }
std::vector<std::string> GateConfig::Hosts() { return stringsOf("BackupGates"); }
std::string GateConfig::GetBackupHost() { return state().backupGate; }
bool GateConfig::IsUseBackup() { return IsProduction() && state().useBackup; }

void GateConfig::UseNextHost() {
  if (!IsProduction()) return;
  State& s = state();
  const std::vector<std::string> hosts = Hosts();
  ++s.backupGateIdx;
  const auto k = static_cast<std::size_t>(s.backupGateIdx) % (hosts.size() + 1);
  s.useBackup = k != 0;
  s.backupGate = k == 0 ? std::string() : hosts[k - 1];
}

std::string GateConfig::HotUpdateUrl() {
  const State& s = state();
  if (IsProduction() && s.backupCDNIdx > 0) {
    const std::vector<std::string> servers = stringsOf("BackupHotupdates");
    if (!servers.empty()) {
      const std::string& server = servers[static_cast<std::size_t>(s.backupCDNIdx) % servers.size()];
      if (!server.empty()) return server;
    }
  }
  return GetValue("Hotupdate").value_or("");
}

std::string GateConfig::WhiteHotupdateUrl() { return GetValue("WhiteHotupdate").value_or(""); }

void GateConfig::UseNextCDN() {
  if (IsProduction()) ++state().backupCDNIdx;
}

void GateConfig::GotoStore() {
  const std::string store = GetValue("GPStore").value_or("");
  if (store.empty()) {
    Log::Warning("GotoStore: the stage {0} has no store address", GetStage());
    return;
  }
  Log::Info("GotoStore: {0}", store);
  host::UrlOpener::OpenURL(store);
}

std::string GateConfig::GetCountry() { return Util::GetPlayerData(countryKey); }
void GateConfig::SetCountry(std::string_view country) { Util::SetPlayerData(countryKey, country); }
void GateConfig::CleanCountryInfo() { GameVersion::state().Country.clear(); }

void GateConfig::Reset() { state() = State(); }

}  // namespace ashen
