/*
 * Gathers the class-description functions of the SDK bridge, telemetry and device services into
 * one table for the Lua side. The table holds function pointers, so no description is fetched
 * here; that happens when an entry is called. A class without an entry is not in the returned
 * list.
 */
#include "sdk/sdk_lua_classes.h"

#include "platform/lua/stack.h"
#include "sdk/ai_help_tool.h"
#include "sdk/analyze_report.h"
#include "sdk/bugly_tool.h"
#include "sdk/device_info.h"
#include "sdk/firebase_tool.h"
#include "sdk/local_push.h"
#include "sdk/net_step_name.h"
#include "sdk/orv_channel.h"
#include "sdk/orv_const.h"
#include "sdk/orv_sdk_log.h"
#include "sdk/orv_sdk_tool.h"
#include "sdk/orvane_sdk.h"
#include "sdk/orvane_sdk_event_handler.h"
#include "sdk/report_extras_data.h"
#include "sdk/sdk_proxy.h"
#include "sdk/sdk_helper.h"
#include "sdk/sdk_mgr.h"

namespace ashen {

lua::ClassList SdkLuaClasses() {
  // Static, so that the array outlives the call even if the returned list only refers to it.
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<OrvSdkTool>,    &lua::ClassOf<OrvaneSDK>,        &lua::ClassOf<OrvaneSDKEventHandler>,
      &lua::ClassOf<OrvChannel>,    &lua::ClassOf<OrvConst>,         &lua::ClassOf<OrvSDKLog>,
      &lua::ClassOf<AnalyzeReport>, &lua::ClassOf<ReportExtrasData>, &lua::ClassOf<NetStepName>,
      &lua::ClassOf<BuglyTool>,     &lua::ClassOf<FirebaseTool>,     &lua::ClassOf<DeviceInfo>,
      &lua::ClassOf<LocalPush>,     &lua::ClassOf<SDKHelper>,        &lua::ClassOf<SdkMgr>,
      &lua::ClassOf<AIHelpTool>,    &lua::ClassOf<SDKProxy>,
  };
  return kClasses;
}

}  // namespace ashen
