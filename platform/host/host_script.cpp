#include "platform/host/host_script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/codec/json.h"

namespace ashen::host {
namespace {

using codec::Json;

// One answer as the script writes it; "text" may be any JSON value, sent as its JSON text
// unless it is a string.
ScriptedAnswer answerOf(const Json& entry) {
  ScriptedAnswer answer;
  answer.object = entry.value("object", "");
  answer.method = entry.value("method", answer.method);
  const Json text = entry.value("text", Json(""));
  answer.text = text.is_string() ? text.get<std::string>() : text.dump();
  answer.delayFrames = std::max(0, entry.value("delayFrames", answer.delayFrames));
  return answer;
}

HostValue valueOf(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

std::size_t lineAt(std::string_view text, std::size_t byte) {
  const std::size_t end = std::min(byte, text.size());
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

HostScript scriptOf(const Json& document) {
  HostScript script = HostScript::Default();
  const Json answers = document.value("answers", Json::object());
  const Json returns = document.value("returns", Json::object());
  for (const auto& [method, entries] : answers.items()) {
    std::vector<ScriptedAnswer>& scripted = script.answers[method];
    scripted.clear();
    const Json list = entries.is_array() ? entries : Json::array({entries});
    for (const Json& entry : list) scripted.push_back(answerOf(entry));
  }
  for (const auto& [method, value] : returns.items()) script.returns[method] = valueOf(value);
  if (document.contains("keyboardHeight")) {
    const Json& height = document["keyboardHeight"];
    script.keyboardHeight = height.is_string() ? height.get<std::string>() : height.dump();
  }
  script.notificationPermission = document.value("notificationPermission", script.notificationPermission);
  return script;
}

}  // namespace

HostScript HostScript::Default() {
  HostScript script;
  script.answers["requestInit"] = {{.object = "", .method = "OrvNativeBack", .text = R"({"event_name":"onInitSuccess"})"}};
  return script;
}

std::variant<HostScript, std::string> HostScript::Parse(std::string_view text) {
  try {
    const Json document = Json::parse(text);
    if (!document.is_object()) return std::string("line 1: the script is not a JSON object");
    return scriptOf(document);
  } catch (const Json::parse_error& error) {
    return "line " + std::to_string(lineAt(text, error.byte)) + ": " + error.what();
  } catch (const Json::exception& error) {
    return std::string("a member has the wrong type: ") + error.what();
  }
}

std::variant<HostScript, std::string> HostScript::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path.string();
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = Parse(text.str());
  if (auto* error = std::get_if<std::string>(&parsed)) *error = path.string() + " " + *error;
  return parsed;
}

}  // namespace ashen::host
