// Runs the Lua test scripts beside this file: each returns a table of named cases, and every
// case runs in a fresh Lua state.
#include <gtest/gtest.h>

#include <string>

#include "platform/lua/modules/pb/tests/lua_test_runner.h"

namespace ashen::pb::testing {
namespace {

class LuaScript : public ::testing::TestWithParam<const char*> {};

TEST_P(LuaScript, EveryCasePasses) {
  const std::string path = std::string(PB_TEST_SCRIPTS) + "/" + GetParam();
  const auto cases = ScriptCases(path);
  ASSERT_FALSE(cases.empty()) << path << " returned no cases";
  for (const std::string& name : cases) {
    const std::string error = RunScriptCase(path, name);
    EXPECT_EQ(error, "") << GetParam() << ": " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Pb, LuaScript,
                         ::testing::Values("pb_api_test.lua", "pb_defaults_test.lua", "pb_buffer_slice_test.lua",
                                           "pb_errors_test.lua", "pb_script_compat_test.lua",
                                           "pb_scale_and_change_test.lua"));

}  // namespace
}  // namespace ashen::pb::testing
