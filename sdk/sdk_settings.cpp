/*
 * Resolves the SDK settings by laying the player's file over the build's values. load starts from
 * BuildDefaults and copies in what the file gives for the listed members; the result stays in one
 * static value until Set or Reload replaces it. The member table drives the override, so a field
 * without a row there cannot be changed from the file.
 */
#include "sdk/sdk_settings.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "base/log.h"
#include "platform/codec/json.h"
#include "platform/engine/application.h"

namespace ashen {
namespace {

// Pairs a JSON key with a pointer to member, so that one loop can write whichever field the key
// names.
struct Member {
  std::string_view key;
  std::string SdkSettings::*field;
};

// The setting file's keys are the member names.
constexpr Member kMembers[] = {
    {"Channel", &SdkSettings::Channel},
    {"AFDevKey", &SdkSettings::AFDevKey},
    {"AndroidGameId", &SdkSettings::AndroidGameId},
    {"IosGameId", &SdkSettings::IosGameId},
    {"TaiwanAndroidGameId", &SdkSettings::TaiwanAndroidGameId},
    {"TaiwanIosGameId", &SdkSettings::TaiwanIosGameId},
    {"JapanAndroidGameId", &SdkSettings::JapanAndroidGameId},
    {"JapanIosGameId", &SdkSettings::JapanIosGameId},
    {"HuaWeiGameId", &SdkSettings::HuaWeiGameId},
    {"AndroidReviewGameId", &SdkSettings::AndroidReviewGameId},
    {"IosReviewGameId", &SdkSettings::IosReviewGameId},
    {"JPIosReviewGameId", &SdkSettings::JPIosReviewGameId},
    {"AppleStoreId", &SdkSettings::AppleStoreId},
    {"TaiwanAppleStoreId", &SdkSettings::TaiwanAppleStoreId},
    {"JapanAppleStoreId", &SdkSettings::JapanAppleStoreId},
    {"ReportKey", &SdkSettings::ReportKey},
    {"AndroidProductAppId", &SdkSettings::AndroidProductAppId},
    {"AndroidDebugAppId", &SdkSettings::AndroidDebugAppId},
    {"CrashEndpoint", &SdkSettings::CrashEndpoint},
    {"PublicIpEchoUrl", &SdkSettings::PublicIpEchoUrl},
    {"MirrorPackageId", &SdkSettings::MirrorPackageId},
    {"SupportAppKey", &SdkSettings::SupportAppKey},
    {"SupportDomain", &SdkSettings::SupportDomain},
    {"SupportAppIdAndroid", &SdkSettings::SupportAppIdAndroid},
    {"SupportAppIdIos", &SdkSettings::SupportAppIdIos},
    {"Telemetry", &SdkSettings::Telemetry},
};

// A file that cannot be opened returns nullopt without a log line, so playing without one is no
// warning. Text that does not parse, or parses to something like [1], warns and returns nullopt
// too.
std::optional<codec::Json> readSettingFile() {
  const auto path = engine::Application::persistentDataPath() / SdkSettings::kFileName;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = codec::ParseJson(text.str());
  // The values are secret: the line names the file, never its content.
  if (!parsed || !parsed->is_object()) Log::Warning("{0} is not a JSON object; the build's values apply", path.string());
  return parsed && parsed->is_object() ? parsed : std::nullopt;
}

SdkSettings load() {
  SdkSettings settings = SdkSettings::BuildDefaults();
  const auto file = readSettingFile();
  if (!file) return settings;
  for (const Member& member : kMembers) {
    const auto found = file->find(member.key);
    // An absent key or a value of another type, such as the number 5, leaves the build's value in
    // place without a log line.
    if (found != file->end() && found->is_string()) settings.*member.field = found->get<std::string>();
  }
  return settings;
}

// The function-local static is built on first use, so it does not depend on the start order of
// other statics. An unset optional means nothing has been loaded yet.
std::optional<SdkSettings>& current() {
  static std::optional<SdkSettings> settings;
  return settings;
}

}  // namespace

// A new setting needs its field, an assignment here and a row in kMembers.
SdkSettings SdkSettings::BuildDefaults() {
  SdkSettings s;
  for (const Member& member : kMembers) s.*member.field = "";
  s.Channel = ASHEN_SDK_CHANNEL;
  s.AFDevKey = ASHEN_SDK_AF_DEV_KEY;
  s.AndroidGameId = ASHEN_SDK_ANDROID_GAME_ID;
  s.IosGameId = ASHEN_SDK_IOS_GAME_ID;
  s.TaiwanAndroidGameId = ASHEN_SDK_TAIWAN_ANDROID_GAME_ID;
  s.TaiwanIosGameId = ASHEN_SDK_TAIWAN_IOS_GAME_ID;
  s.JapanAndroidGameId = ASHEN_SDK_JAPAN_ANDROID_GAME_ID;
  s.JapanIosGameId = ASHEN_SDK_JAPAN_IOS_GAME_ID;
  s.HuaWeiGameId = ASHEN_SDK_HUAWEI_GAME_ID;
  s.AndroidReviewGameId = ASHEN_SDK_ANDROID_REVIEW_GAME_ID;
  s.IosReviewGameId = ASHEN_SDK_IOS_REVIEW_GAME_ID;
  s.JPIosReviewGameId = ASHEN_SDK_JP_IOS_REVIEW_GAME_ID;
  s.AppleStoreId = ASHEN_SDK_APPLE_STORE_ID;
  s.TaiwanAppleStoreId = ASHEN_SDK_TAIWAN_APPLE_STORE_ID;
  s.JapanAppleStoreId = ASHEN_SDK_JAPAN_APPLE_STORE_ID;
  s.ReportKey = ASHEN_REPORT_KEY;
  s.AndroidProductAppId = ASHEN_CRASH_PRODUCT_APP_ID;
  s.AndroidDebugAppId = ASHEN_CRASH_DEBUG_APP_ID;
  s.CrashEndpoint = ASHEN_CRASH_ENDPOINT;
  s.Telemetry = ASHEN_TELEMETRY;
  s.PublicIpEchoUrl = ASHEN_PUBLIC_IP_ECHO_URL;
  s.MirrorPackageId = ASHEN_MIRROR_PACKAGE_ID;
  s.SupportAppKey = ASHEN_SUPPORT_APP_KEY;
  s.SupportDomain = ASHEN_SUPPORT_DOMAIN;
  s.SupportAppIdAndroid = ASHEN_SUPPORT_APP_ID_ANDROID;
  s.SupportAppIdIos = ASHEN_SUPPORT_APP_ID_IOS;
  return s;
}

// Set and Reload assign into the same optional, so a reference kept from here shows the new
// values, but a view into one of its strings may no longer hold.
const SdkSettings& SdkSettings::Current() {
  if (!current()) current() = load();
  return *current();
}

void SdkSettings::Set(SdkSettings settings) { current() = std::move(settings); }

// Loads even when a value is present, and so also discards what Set put there.
void SdkSettings::Reload() { current() = load(); }

}  // namespace ashen
