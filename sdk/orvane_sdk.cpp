/*
 * Passes calls to the single OrvaneSDKImp, so callers do not depend on the platform side. The ASTC
 * query is built here from several such calls.
 */
#include "sdk/orvane_sdk.h"

#include <array>

#include "sdk/orvane_sdk_imp.h"

namespace ashen {
namespace {

// The device's answer per block size, asked of the host; the first unsupported size ends it.
constexpr std::array<std::string_view, 6> kAstcBlockSizes = {"4x4", "5x5", "6x6", "8x8", "10x10", "12x12"};

}  // namespace

void OrvaneSDK::setListener(OrvaneSDKListener* listener) { OrvaneSDKImp::Instance().setListener(listener); }

void OrvaneSDK::Call(std::string_view method, std::initializer_list<host::HostArg> args) {
  OrvaneSDKImp::Instance().Call(method, args);
}

bool OrvaneSDK::CallBool(std::string_view method, std::initializer_list<host::HostArg> args) {
  return OrvaneSDKImp::Instance().CallBool(method, args);
}

std::string OrvaneSDK::CallString(std::string_view method, std::initializer_list<host::HostArg> args) {
  return OrvaneSDKImp::Instance().CallString(method, args);
}

bool OrvaneSDK::ISSupportASTC() {
  for (const std::string_view size : kAstcBlockSizes) {
    // One refusal decides the result: a device without 6x6 gets false after three host calls, and
    // 8x8 and larger are not asked.
    if (!CallBool("isAstcBlockSupported", {std::string(size)})) return false;
  }
  return true;
}

}  // namespace ashen
