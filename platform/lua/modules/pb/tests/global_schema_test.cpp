// The process-wide schema: one Lua state loads, others in other threads read it through
// pb.unsafe.use("global") while the first keeps loading; shared schemas are never changed.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/lua/modules/pb/tests/lua_test_runner.h"

namespace ashen::pb::testing {
namespace {

TEST(GlobalSchema, OtherStatesReadTheLastLoadWhileTheLoaderLoadsAgain) {
  LuaTestState loader;
  ASSERT_EQ(loader.Run("pb = require 'pb'; assert(pb.load(DESCRIPTOR))"), "");
  std::atomic<bool> readerDone{false};
  std::string readerError;
  std::thread reader([&] {
    LuaTestState lua;
    readerError = lua.Run(R"lua(
      local pb, unsafe = require "pb", require "pb.unsafe"
      assert(unsafe.use("global"))
      for i = 1, 200 do
        local bytes = pb.encode("ashen.test.Everything", {i32 = i, names = {"n"}, inner = {id = i}})
        local t = pb.decode("ashen.test.Everything", bytes)
        assert(t.i32 == i and t.inner.id == i and t.names[1] == "n")
        if i % 50 == 0 then unsafe.use("local"); assert(unsafe.use("global")) end
      end
    )lua");
    readerDone = true;
  });
  std::string loaderError;
  while (!readerDone && loaderError.empty()) {
    loaderError = loader.Run("assert(pb.load(DESCRIPTOR)); pb.clear('ashen.test2.Defaults2')");
  }
  reader.join();
  EXPECT_EQ(readerError, "");
  EXPECT_EQ(loaderError, "");
}

}  // namespace
}  // namespace ashen::pb::testing
