// SdkState: what the SDK bridge, telemetry and device services keep for one run of the client.
// The client owns it (ClientState); the Lua-visible statics of OrvSdkTool, ReportExtrasData,
// AnalyzeReport, DeviceInfo, AIHelpTool, LocalPush, FirebaseTool and SDKProxy are its fields.
// The SDK starts once per application run, so an in-place restart keeps it; the stop order
// clears what belongs to the game (CleanCache, ReportExtrasData.Clear).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "base/run_state.h"
#include "sdk/analyze_report.h"

namespace ashen {

struct SdkState {
  // OrvSdkTool
  bool initedSucess = false;
  // OrvaneSDKEventHandler
  std::string keyboardHeight = "0";

  // ReportExtrasData; the unset optionals take their run's defaults when first read.
  std::optional<std::string> userId;
  std::string roleId;
  std::string accountId;
  std::string UserName;
  std::int32_t BaseLevel = 0;
  std::string AllianceId;
  std::string ServerId = "-1";
  std::optional<std::string> GameVersion;
  std::string DocVersion;
  std::optional<std::string> PublicIp;
  std::optional<std::int32_t> NewUerTagId;

  // AnalyzeReport
  std::set<std::string> uploadedSteps;
  std::string osName;
  std::string dotLogUrl;
  std::string deviceId;
  // How long a record waits for the gate's answer before it is dropped (AnalyzeReport's 5 s).
  std::chrono::milliseconds dotLogTimeout{std::chrono::seconds(AnalyzeReport::kDotLogTimeoutSeconds)};

  // FirebaseTool
  bool needReport = false;
  std::optional<std::uint64_t> logSubscription;

  // DeviceInfo
  std::string FcmToken, Region, Alpha2;
  std::int64_t TimeStamp = 0;
  std::string DevicePublicIp;
  std::int32_t DeviceLevel = 0;
  std::int32_t DelayTime = 0;
  bool IsNewPing = false;
  std::int32_t GpuLevel = 1;
  std::string CurLan = "en";
  std::int32_t Top = 0, Bottom = 0;
  bool UseBlackArea = true;
  std::string Idfa, Idfv;

  // AIHelpTool, LocalPush
  std::int32_t UnreadMsgNum = 0;
  bool localPushInited = false;

  // SDKProxy
  bool isTest = true;
  std::uint64_t showConfirmCallbackId = 0;
  std::map<std::uint64_t, std::pair<std::function<void()>, std::function<void()>>> showConfirmCallback;
};

inline SdkState& sdkState() { return RunState<SdkState>::Current(); }

}  // namespace ashen
