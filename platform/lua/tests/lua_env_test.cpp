#include "platform/lua/lua_env.h"

#include <gtest/gtest.h>

#include "platform/lua/tests/unit.h"

namespace ashen::lua::testing {
namespace {

TEST(LuaEnvSmoke, Runs) {
  LuaEnv env;
  auto results = env.DoString("return 1 + 2, 'x'");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].As<int>(), 3);
  env.RegisterClass<Unit>();
  auto r = env.DoString("local u = Client.Unit.Spawn('a', 3); u:Heal(2); return u.hp, u:Describe(2), u:TryGetCorner(1)");
  EXPECT_EQ(r[0].As<int>(), 5);
  EXPECT_EQ(r[1].As<std::string>(), "aa");
}

}  // namespace
}  // namespace ashen::lua::testing
