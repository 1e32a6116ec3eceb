// The deployment's values for the publisher SDK, telemetry and crash reporting: game and store
// ids, the report secret, the service addresses. Each has a build-time default (CMake options
// of the same name, see sdk/CMakeLists.txt) and the player's setting file "sdk_settings.json" in
// the document folder overrides it, member by member. None of them is ever logged.
#pragma once

#include <string>
#include <string_view>

namespace ashen {

struct SdkSettings {
  static constexpr std::string_view kFileName = "sdk_settings.json";

  std::string Channel;
  std::string AFDevKey;
  std::string AndroidGameId, IosGameId, TaiwanAndroidGameId, TaiwanIosGameId, JapanAndroidGameId, JapanIosGameId,
      HuaWeiGameId, AndroidReviewGameId, IosReviewGameId, JPIosReviewGameId;
  std::string AppleStoreId, TaiwanAppleStoreId, JapanAppleStoreId;
  // The dot-log secret the gate checks "Token" with.
  std::string ReportKey;
  std::string AndroidProductAppId, AndroidDebugAppId;
  // Empty: the gate's own endpoint (GateUrl + "/sulog/crash", GateUrl + "/sulog/myip").
  std::string CrashEndpoint;
  std::string PublicIpEchoUrl;
  std::string MirrorPackageId;
  std::string SupportAppKey, SupportDomain, SupportAppIdAndroid, SupportAppIdIos;
  // "off": no dot-log record, tracked event or network step leaves the player; anything else: on.
  std::string Telemetry;

  bool TelemetryOn() const { return Telemetry != "off"; }

  static SdkSettings BuildDefaults();
  // The build defaults with the document folder's setting file over them; read on first use.
  static const SdkSettings& Current();
  // Replaces the current values (tests, tools); Reload reads the file again.
  static void Set(SdkSettings settings);
  static void Reload();
};

}  // namespace ashen
