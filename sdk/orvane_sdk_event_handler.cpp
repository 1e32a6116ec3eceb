/*
 * Receives the native SDK's answers, hands the raw text to Lua, then parses it and updates the
 * shared SdkState. The handler lives on a named scene object that is found or created on demand.
 */
#include "sdk/orvane_sdk_event_handler.h"

#include "base/log.h"
#include "platform/codec/json.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "sdk/sdk_lua_events.h"
#include "sdk/sdk_state.h"

namespace ashen {
namespace {

// A missing key or a value that is not a string gives empty text, so callers need no check of
// their own.
std::string member(const codec::Json& answer, const char* key) {
  const auto found = answer.find(key);
  return found != answer.end() && found->is_string() ? found->get<std::string>() : "";
}

void apply(const codec::Json& answer) {
  const std::string event = member(answer, "event_name");
  SdkState& state = sdkState();
  if (event == "onInitSuccess") {
    state.initedSucess = true;
  } else if (event == "onInitFailed") {
    state.initedSucess = false;
  } else if (event == "onOrvReceiveIDFA") {
    // Both ids are replaced together; an answer without "idfv" empties the stored one.
    state.Idfa = member(answer, "idfa");
    state.Idfv = member(answer, "idfv");
  }
}

}  // namespace

OrvaneSDKEventHandler* OrvaneSDKEventHandler::Instance() {
  if (engine::GameObject* object = engine::GameObject::Find(kObjectName)) {
    if (auto* handler = object->GetComponent<OrvaneSDKEventHandler>()) return handler;
  }
  const auto object = engine::GameObject::Create(std::string(kObjectName));
  // Keeps the object across scene changes, so the name registered with the host still leads to a
  // handler.
  engine::Engine::Current().scenes().DontDestroyOnLoad(object.get());
  return object->AddComponent<OrvaneSDKEventHandler>();
}

void OrvaneSDKEventHandler::Dispose() {
  if (engine::GameObject* object = engine::GameObject::Find(kObjectName)) engine::GameObject::DestroyImmediate(object);
}

void OrvaneSDKEventHandler::OrvNativeBack(const std::string& json) {
  // Checked before Lua or the parser sees the text: 1048576 bytes pass, 1048577 are dropped.
  if (json.size() > kMaxAnswerBytes) {
    Log::Error("OrvNativeBack: an answer of {0} bytes is over the 1 MiB cap and is dropped", json.size());
    return;
  }
  // Raised before parsing, so Lua also receives text that is not valid JSON, and the state below
  // has not yet changed.
  RaiseSdkLuaEvent("START_LUA_CALLBACK", json);
  const auto answer = codec::ParseJson(json);
  if (!answer || !answer->is_object()) {
    Log::Error("Json Deserialize Failed {0}", json);
    return;
  }
  apply(*answer);
}

void OrvaneSDKEventHandler::CheckPermission(const std::string& state) {
  Log::Info("========OrvaneSDKEvent:CheckPermission:========" + state);
}

void OrvaneSDKEventHandler::SetKeyboardHeight(const std::string& height) { sdkState().keyboardHeight = height; }

std::string OrvaneSDKEventHandler::GetKeyboardHeight() {
  Log::Info("GetKeyboardHeight: " + sdkState().keyboardHeight);
  return sdkState().keyboardHeight;
}

}  // namespace ashen
