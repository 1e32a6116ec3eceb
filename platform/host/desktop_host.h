// The desktop's native host: real but scripted. Every call is logged as "host call ..."; the
// script says which answers go back to which scene object after how many frames, and what typed
// calls return. Scheduled notifications are delivered at their time on the engine clock to the
// object "SDKHelper" as "OnNotificationReceived" ({"id": .., "intentData": ..}).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host_script.h"
#include "platform/host/native_host.h"

namespace ashen::host {

class DesktopHost : public NativeHost {
 public:
  static constexpr std::string_view kRegisterReceiver = "registerReceiver";
  static constexpr std::string_view kScheduleNotification = "scheduleNotification";
  static constexpr std::string_view kCancelNotifications = "cancelAllNotifications";
  static constexpr std::string_view kRequestNotificationPermission = "requestNotificationPermission";
  static constexpr std::string_view kNotificationObject = "SDKHelper";
  static constexpr std::string_view kNotificationMethod = "OnNotificationReceived";

  explicit DesktopHost(HostScript script = HostScript::Default());

  void Call(std::string_view method, std::span<const HostArg> args) override;
  HostValue CallTyped(std::string_view method, std::span<const HostArg> args) override;

  // Delivers what is due; the host's pump object calls it once per frame.
  void Pump();
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  struct Pending {
    std::string object;
    std::string method;
    std::string text;
    std::int64_t dueFrame;
    double dueTime;
    // A notification is replaced by a later one with the same id.
    std::optional<std::int32_t> notificationId;
  };

  void queue(Pending pending);
  void answer(std::string_view method);
  void scheduleNotification(std::span<const HostArg> args);

  HostScript script_;
  std::string receiver_;
  std::vector<Pending> pending_;
};

}  // namespace ashen::host
