#include "platform/host/native_host.h"

#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/host/desktop_host.h"

namespace ashen::host {
namespace {

std::unique_ptr<NativeHost>& installed() {
  static std::unique_ptr<NativeHost> host = std::make_unique<DesktopHost>();
  return host;
}

std::string describe(const HostArg& arg) {
  struct Text {
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int32_t n) const { return std::to_string(n); }
    std::string operator()(std::int64_t n) const { return std::to_string(n); }
  };
  return std::visit(Text{}, arg);
}

}  // namespace

NativeHost& NativeHost::Current() { return *installed(); }

void NativeHost::Install(std::unique_ptr<NativeHost> host) {
  installed() = host ? std::move(host) : std::make_unique<DesktopHost>();
}

bool NativeHost::SendMessage(std::string_view objectName, std::string_view method, const std::string& text) {
  engine::GameObject* object = engine::GameObject::Find(objectName);
  if (object == nullptr) return false;
  // A receiver may destroy its object while it handles the message: hold the components.
  const auto components = object->components();
  bool received = false;
  for (const auto& component : components) {
    auto* receiver = dynamic_cast<MessageReceiver*>(component.get());
    if (receiver != nullptr && !component->isDestroyed()) received |= receiver->ReceiveHostMessage(method, text);
  }
  return received;
}

std::string DescribeCall(std::string_view method, std::span<const HostArg> args) {
  std::string line = "host call " + std::string(method) + "(";
  for (std::size_t i = 0; i < args.size(); ++i) line += (i == 0 ? "" : ", ") + describe(args[i]);
  return line + ")";
}

std::string TextOf(const HostValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  return "";
}

bool BoolOf(const HostValue& value) {
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  if (const auto* text = std::get_if<std::string>(&value)) return *text == "true" || *text == "1";
  return false;
}

}  // namespace ashen::host
