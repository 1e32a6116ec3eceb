#include "platform/host/url_opener.h"

#include <string>
#include <utility>

#include "platform/log/engine_log.h"

namespace ashen::host {
namespace {

void logOnly(std::string_view url) {
  log::EngineLog::Write(log::LogKind::Message, "OpenURL (no host handler): " + std::string(url));
}

UrlOpener::Hook& hook() {
  static UrlOpener::Hook installed = logOnly;
  return installed;
}

}  // namespace

void UrlOpener::OpenURL(std::string_view url) { hook()(url); }

void UrlOpener::SetOpenURLHook(Hook newHook) { hook() = newHook ? std::move(newHook) : Hook(logOnly); }

}  // namespace ashen::host
