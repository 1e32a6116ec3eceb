// The fixture of the Lua host tests: an engine, a captured log, module sources held in memory,
// and a fresh environment of XLuaMgr that is disposed (with every handler cleared) afterwards.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/client_lua_classes.h"
#include "base/log.h"
#include "lua/lua_animation_event.h"
#include "lua/lua_behaviour.h"
#include "lua/x_lua_event.h"
#include "lua/x_lua_mgr.h"
#include "platform/codec/bytes.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "tests/support/log_capture.h"

namespace ashen::testing {

class LuaHostTest : public ::testing::Test {
 protected:
  LuaHostTest() {
    XLuaMgr::SetLuaSource([this](const std::string& name) -> std::optional<codec::Bytes> {
      requested.push_back(name);
      const auto found = sources.find(name);
      if (found == sources.end()) return std::nullopt;
      return codec::ToBytes(found->second);
    });
    lua().SetClasses(ClientLuaClasses());
    lua().InitEnv();
  }
  ~LuaHostTest() override {
    for (const auto& object : objects) {
      if (auto alive = object.lock()) engine::GameObject::DestroyImmediate(alive.get());
    }
    XLuaEvent::Clear();
    LuaAnimationEvent::Clear();
    LuaBehaviour::DisposeLuaTable();
    LuaBehaviour::SetTemplateInstantiator({});
    lua().DisposeEnv();
    EXPECT_FALSE(lua().HasEnv()) << "a Lua function is still referenced from C++";
    XLuaMgr::SetLuaSource({});
    Log::SetLogLevel(LogLevel::Info);
  }

  // A scene object that is destroyed before the environment goes.
  engine::GameObject& makeObject(const std::string& name) {
    auto object = engine::GameObject::Create(name);
    objects.push_back(object);
    return *object;
  }

  static XLuaMgr& lua() { return XLuaMgr::Instance(); }
  // The value of a Lua expression.
  template <typename T>
  T eval(const std::string& expression) {
    return lua().Env().DoString("return " + expression).at(0).As<T>();
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& entry : capture.entries()) {
      if (entry.kind == log::LogKind::Error) out.push_back(entry.text);
    }
    return out;
  }

  LogCapture capture;
  engine::Engine engine;
  std::map<std::string, std::string> sources;
  std::vector<std::string> requested;
  std::vector<std::weak_ptr<engine::GameObject>> objects;
};

}  // namespace ashen::testing
