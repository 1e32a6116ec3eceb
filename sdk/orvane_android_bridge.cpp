/*
 * Forwards a method name and its arguments to the current native host, and converts typed answers
 * to bool or text.
 */
#include "sdk/orvane_android_bridge.h"

#include <span>

namespace ashen {
namespace {

// The span views the caller's temporary list without copying it, so it must not be kept beyond the
// call.
std::span<const host::HostArg> spanOf(std::initializer_list<host::HostArg> args) { return {args.begin(), args.size()}; }

}  // namespace

void OrvaneAndroidBridge::Call(std::string_view method, std::initializer_list<host::HostArg> args) {
  host::NativeHost::Current().Call(method, spanOf(args));
}

bool OrvaneAndroidBridge::CallBool(std::string_view method, std::initializer_list<host::HostArg> args) {
  return host::BoolOf(host::NativeHost::Current().CallTyped(method, spanOf(args)));
}

std::string OrvaneAndroidBridge::CallString(std::string_view method, std::initializer_list<host::HostArg> args) {
  return host::TextOf(host::NativeHost::Current().CallTyped(method, spanOf(args)));
}

}  // namespace ashen
