/*
 * Forwards by-name calls to the current native host and holds a confirm dialog's two actions until
 * its answer. AndroidSdkProxy turns the texts into host arguments, while the base versions only
 * log or throw. AddConfirm and callback_showConfirm meet in the map of SdkState.
 */
#include "sdk/sdk_proxy.h"

#include <span>
#include <stdexcept>

#include "base/log.h"
#include "platform/host/native_host.h"
#include "resource/util.h"
#include "sdk/sdk_state.h"

namespace ashen {
namespace {

std::vector<host::HostArg> hostArgs(const std::vector<std::string>& args) { return {args.begin(), args.end()}; }

}  // namespace

SDKProxy& SDKProxy::Instance() {
  static AndroidSdkProxy proxy;
  return proxy;
}

void SDKProxy::Call(const std::string& method, const std::vector<std::string>&) {
  Log::Info(std::string(platformName()) + "：未实现调用" + method);
}

std::string SDKProxy::CallTyped(const std::string& method, const std::vector<std::string>&) {
  throw std::logic_error(std::string(platformName()) + "：未实现调用" + method);
}

void AndroidSdkProxy::Call(const std::string& method, const std::vector<std::string>& args) {
  const auto values = hostArgs(args);
  host::NativeHost::Current().Call(method, values);
}

std::string AndroidSdkProxy::CallTyped(const std::string& method, const std::vector<std::string>& args) {
  const auto values = hostArgs(args);
  return host::TextOf(host::NativeHost::Current().CallTyped(method, values));
}

std::uint64_t SDKProxy::AddConfirm(std::function<void()> confirm, std::function<void()> cancel) {
  // From the initial 0 the first id is 1, the next 2.
  const std::uint64_t id = ++sdkState().showConfirmCallbackId;
  sdkState().showConfirmCallback[id] = {std::move(confirm), std::move(cancel)};
  return id;
}

void SDKProxy::callback_showConfirm(const std::string& data) {
  const auto feed = data.find('\n');
  if (feed == std::string::npos) return;
  const auto id = Util::Int(std::string_view(data).substr(0, feed));
  if (!id || *id < 0) return;
  auto& callbacks = sdkState().showConfirmCallback;
  const auto found = callbacks.find(static_cast<std::uint64_t>(*id));
  if (found == callbacks.end()) return;
  // Moved out and erased before it runs, because the action may itself add a confirm, and a
  // repeated answer must find nothing.
  const auto actions = std::move(found->second);
  callbacks.erase(found);
  // For "2\n1" feed is 1, the id 2 and the flag "1".
  const auto& action = data.substr(feed + 1) == "1" ? actions.first : actions.second;
  if (action) action();
}

}  // namespace ashen
