// The native host bridge: the activity methods the client calls by name, and the answers the
// host sends back by name to named scene objects. On a phone this is the host activity; on the
// desktop it is the scripted DesktopHost. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace ashen::host {

using HostArg = std::variant<std::string, bool, std::int32_t, std::int64_t>;
// What a typed call returns: nothing when the host has no answer for the method.
using HostValue = std::variant<std::monostate, std::string, bool>;

// A component that takes host messages: `method` is the name the host calls, `text` its one
// string argument. Returns false for a method it does not have.
class MessageReceiver {
 public:
  virtual ~MessageReceiver() = default;
  virtual bool ReceiveHostMessage(std::string_view method, const std::string& text) = 0;
};

class NativeHost {
 public:
  virtual ~NativeHost() = default;

  // Invokes an activity method; any answer arrives later through SendMessage.
  virtual void Call(std::string_view method, std::span<const HostArg> args) = 0;
  // Invokes an activity method that answers at once.
  virtual HostValue CallTyped(std::string_view method, std::span<const HostArg> args) = 0;

  // The installed host; the desktop host without a script until one is installed.
  static NativeHost& Current();
  // Replaces the host; null restores the desktop host without a script.
  static void Install(std::unique_ptr<NativeHost> host);

  // The host's message mechanism: hands `text` to the receivers on the first active object
  // named `objectName`. False when there is no such object or none of its receivers has the
  // method.
  static bool SendMessage(std::string_view objectName, std::string_view method, const std::string& text);
};

// "host call <method>(<args>)": strings quoted, the way a person reads the traffic.
std::string DescribeCall(std::string_view method, std::span<const HostArg> args);

// The value as text and as bool, for callers that read one kind.
std::string TextOf(const HostValue& value);
bool BoolOf(const HostValue& value);

}  // namespace ashen::host
