#include "platform/host/desktop_host.h"

#include <algorithm>
#include <utility>

#include "platform/codec/json.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/log/engine_log.h"

namespace ashen::host {
namespace {

constexpr std::string_view kPumpObject = "DesktopHost";

// Runs the installed desktop host's deliveries once per frame, across scene loads.
class HostPump final : public engine::Component {
 protected:
  void Update() override {
    if (auto* host = dynamic_cast<DesktopHost*>(&NativeHost::Current())) host->Pump();
  }
};

void ensurePump() {
  if (!engine::Engine::HasCurrent() || engine::GameObject::Find(kPumpObject) != nullptr) return;
  const auto object = engine::GameObject::Create(std::string(kPumpObject));
  object->AddComponent<HostPump>();
  engine::Engine::Current().scenes().DontDestroyOnLoad(object.get());
}

std::int64_t frameNow() { return engine::Engine::HasCurrent() ? engine::Engine::Current().time().frameCount() : 0; }
double timeNow() { return engine::Engine::HasCurrent() ? engine::Engine::Current().time().realtimeSinceStartup() : 0; }

template <typename T>
T argAt(std::span<const HostArg> args, std::size_t index, T fallback) {
  if (index >= args.size()) return fallback;
  if (const T* value = std::get_if<T>(&args[index])) return *value;
  return fallback;
}

}  // namespace

DesktopHost::DesktopHost(HostScript script) : script_(std::move(script)) {}

void DesktopHost::Call(std::string_view method, std::span<const HostArg> args) {
  log::EngineLog::Write(log::LogKind::Message, DescribeCall(method, args));
  if (method == kRegisterReceiver) {
    receiver_ = argAt<std::string>(args, 0, "");
    queue({receiver_, "SetKeyboardHeight", script_.keyboardHeight, frameNow() + 1, 0, std::nullopt});
  } else if (method == kScheduleNotification) {
    scheduleNotification(args);
  } else if (method == kCancelNotifications) {
    std::erase_if(pending_, [](const Pending& p) { return p.notificationId.has_value(); });
  }
  answer(method);
}

HostValue DesktopHost::CallTyped(std::string_view method, std::span<const HostArg> args) {
  log::EngineLog::Write(log::LogKind::Message, DescribeCall(method, args));
  if (method == kRequestNotificationPermission) return script_.notificationPermission;
  answer(method);
  const auto scripted = script_.returns.find(method);
  return scripted == script_.returns.end() ? HostValue{} : scripted->second;
}

void DesktopHost::answer(std::string_view method) {
  const auto scripted = script_.answers.find(method);
  if (scripted == script_.answers.end()) return;
  for (const ScriptedAnswer& reply : scripted->second) {
    queue({reply.object.empty() ? receiver_ : reply.object, reply.method, reply.text, frameNow() + reply.delayFrames, 0,
           std::nullopt});
  }
}

// (id, title, content, channel, intentData, delay in milliseconds)
void DesktopHost::scheduleNotification(std::span<const HostArg> args) {
  const std::int32_t id = argAt<std::int32_t>(args, 0, 0);
  const std::int64_t delayMs = std::max<std::int64_t>(0, argAt<std::int64_t>(args, 5, 0));
  std::erase_if(pending_, [id](const Pending& p) { return p.notificationId == id; });
  const codec::Json note{{"id", id}, {"intentData", argAt<std::string>(args, 4, "")}};
  queue({std::string(kNotificationObject), std::string(kNotificationMethod), note.dump(), 0,
         timeNow() + static_cast<double>(delayMs) / 1000.0, id});
}

void DesktopHost::queue(Pending pending) {
  pending_.push_back(std::move(pending));
  ensurePump();
}

void DesktopHost::Pump() {
  const std::int64_t frame = frameNow();
  const double time = timeNow();
  std::vector<Pending> due;
  std::erase_if(pending_, [&](Pending& p) {
    if (p.dueFrame > frame || p.dueTime > time) return false;
    due.push_back(std::move(p));
    return true;
  });
  for (const Pending& p : due) {
    if (!SendMessage(p.object, p.method, p.text)) {
      log::EngineLog::Write(log::LogKind::Warning, "host answer " + p.method + " found no receiver " + p.object);
    }
  }
}

}  // namespace ashen::host
