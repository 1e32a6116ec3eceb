// A framework class seen from Lua: Client.<Class> with static members, objects with methods
// and properties, overloads, out parameters, and weak handles of destroyed objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/lua/lua_env.h"
#include "platform/lua/tests/hero.h"
#include "platform/lua/tests/unit.h"

namespace ashen::lua::testing {
namespace {

using ::testing::HasSubstr;

class ClassBinding : public ::testing::Test {
 protected:
  ClassBinding() {
    Unit::count = 0;
    env_.RegisterClass<Unit>();
  }

  template <typename T>
  T Eval(const std::string& expression) {
    return env_.DoString("return " + expression).at(0).As<T>();
  }
  // The error message of running code, which must fail.
  std::string ErrorOf(const std::string& code) {
    try {
      env_.DoString(code);
    } catch (const LuaException& error) {
      return error.Message();
    }
    ADD_FAILURE() << "no error from " << code;
    return {};
  }

  LuaEnv env_;
};

TEST_F(ClassBinding, ClassTableSitsUnderClientAlsoThroughRequire) {
  EXPECT_TRUE(Eval<bool>("require('Client') == Client"));
  EXPECT_TRUE(Eval<bool>("type(Client.Unit) == 'table' and type(Client.Unit.Spawn) == 'function'"));
  EXPECT_EQ(Eval<std::string>("tostring(Client.Unit.Spawn('a', 1)):match('^Unit: ') and 'ok'"), "ok");
}

TEST_F(ClassBinding, PushingAnObjectRegistersItsClass) {
  LuaEnv fresh;
  auto unit = Unit::Spawn("lazy", 1);
  fresh.Globals().Set("u", unit);
  EXPECT_EQ(fresh.DoString("return Client.Unit.Add(1, 2), u.Name")[1].As<std::string>(), "lazy");
}

TEST_F(ClassBinding, StaticFunctionsAndStaticProperties) {
  EXPECT_EQ(Eval<int>("Client.Unit.Add(2, 3)"), 5);
  env_.DoString("Client.Unit.Spawn('a', 1); Client.Unit.Spawn('b', 1)");
  EXPECT_EQ(Eval<int>("Client.Unit.Count"), 2);
  env_.DoString("Client.Unit.Count = 7");
  EXPECT_EQ(Unit::count, 7);
  EXPECT_EQ(Eval<int>("Client.Unit.Total"), 70);
  env_.DoString("Client.Unit.Total = 40");
  EXPECT_EQ(Unit::count, 4);
  EXPECT_EQ(Eval<int>("Client.Unit.Limit"), 99);
  EXPECT_TRUE(Eval<bool>("Client.Unit.Unknown == nil"));
  EXPECT_THAT(ErrorOf("Client.Unit.Limit = 1"), HasSubstr("property 'Limit' of Unit is read-only"));
  EXPECT_THAT(ErrorOf("Client.Unit.Unknown = 1"), HasSubstr("Unit has no property 'Unknown'"));
}

TEST_F(ClassBinding, StaticFieldsReachTheObjectInForceOnEveryAccess) {
  Unit::Wave first;
  Unit::Wave second;
  Unit::currentWave = &first;
  env_.DoString("Client.Unit.Wave = 4");
  EXPECT_EQ(first.number, 4);
  Unit::currentWave = &second;
  EXPECT_EQ(Eval<int>("Client.Unit.Wave"), 1) << "the replacing object, not the one reached first";
  EXPECT_EQ(Eval<int>("Client.Unit.WaveLimit"), 5);
  EXPECT_THAT(ErrorOf("Client.Unit.WaveLimit = 1"), HasSubstr("property 'WaveLimit' of Unit is read-only"));
  Unit::currentWave = nullptr;
}

TEST_F(ClassBinding, InstanceMethodsAndProperties) {
  env_.DoString("u = Client.Unit.Spawn('scout', 10); u:Heal(5); u.Name = 'rider'; u.hp = u.hp + 1");
  const auto unit = env_.Globals().Get<std::shared_ptr<Unit>>("u");
  EXPECT_EQ(unit->hp, 16);
  EXPECT_EQ(unit->Name(), "rider");
  EXPECT_EQ(Eval<int>("u:GetHp()"), 16);
  EXPECT_EQ(Eval<int>("u.id"), 7);
  EXPECT_TRUE(Eval<bool>("u.Unknown == nil"));
  EXPECT_THAT(ErrorOf("u.id = 1"), HasSubstr("property 'id' of Unit is read-only"));
  EXPECT_THAT(ErrorOf("u.Unknown = 1"), HasSubstr("Unit has no property 'Unknown'"));
  EXPECT_EQ(Eval<int>("u:Apply(function(hp) return hp * 2 end)"), 32);
}

TEST_F(ClassBinding, BadArgumentsAreLuaErrorsNamingTheFunction) {
  env_.DoString("u = Client.Unit.Spawn('scout', 10)");
  EXPECT_THAT(ErrorOf("u:Heal('x')"), HasSubstr("bad argument #1 to 'Heal' (integer expected, got string)"));
  EXPECT_THAT(ErrorOf("u.Heal(5, 1)"), HasSubstr("bad argument #1 to 'Heal' (Unit expected, got number)"));
  EXPECT_THAT(ErrorOf("u.Heal({}, 1)"), HasSubstr("Unit expected, got table"));
  EXPECT_THAT(ErrorOf("u.hp = 'many'"), HasSubstr("integer expected, got string"));
  EXPECT_THAT(ErrorOf("Client.Unit.Add(1)"), HasSubstr("bad argument #2 to 'Add' (integer expected, got no value)"));
}

TEST_F(ClassBinding, OverloadsChosenByArgumentCountAndTypes) {
  env_.DoString("u = Client.Unit.Spawn('ab', 10)");
  EXPECT_EQ(Eval<std::string>("u:Describe(2)"), "abab");
  EXPECT_EQ(Eval<std::string>("u:Describe('unit ')"), "unit ab");
  EXPECT_EQ(Eval<std::string>("u:Describe(1.5, true)"), "ab!15");
  EXPECT_THAT(ErrorOf("u:Describe(true)"), HasSubstr("no overload of 'Describe' takes (Unit, boolean)"));
  EXPECT_THAT(ErrorOf("u:Describe(1, true, 3)"), HasSubstr("no overload of 'Describe' takes (Unit, number, boolean, number)"));
}

TEST_F(ClassBinding, MetamethodsDeclaredByTheClass) {
  env_.DoString("weak = Client.Unit.Spawn('w', 2); strong = Client.Unit.Spawn('s', 9)");
  EXPECT_EQ(Eval<int>("#strong"), 9);
  EXPECT_TRUE(Eval<bool>("weak < strong and not (strong < weak)"));
}

TEST_F(ClassBinding, DerivedClassHasTheBaseMembersAndPassesAsTheBase) {
  env_.RegisterClass<Hero>();
  env_.DoString("h = Client.Hero.Recruit('arthur'); u = Client.Unit.Spawn('footman', 1)");
  EXPECT_EQ(Eval<std::string>("h:Rally()"), "arthur rallies");
  env_.DoString("h:Heal(5); h.banners = 3; h.Name = 'king'");
  EXPECT_EQ(Eval<int>("h.hp + h.banners"), 28);
  EXPECT_EQ(Eval<std::string>("h.Name"), "king");
  EXPECT_TRUE(Eval<bool>("h:Is(h) and not u:Is(h) and u < h and #h == 25"));
  EXPECT_TRUE(Eval<bool>("Client.Hero.Spawn == nil"));  // static members stay with their class
  EXPECT_THAT(ErrorOf("h.Rally(u)"), HasSubstr("Hero expected, got Unit"));
  EXPECT_EQ(env_.Globals().Get<std::shared_ptr<Unit>>("h")->hp, 25);
  EXPECT_EQ(env_.Globals().Get<Unit*>("h")->Name(), "king");
}

TEST_F(ClassBinding, OutParametersComeBackAsExtraResults) {
  env_.DoString("u = Client.Unit.Spawn('a', 1)");
  const auto found = env_.DoString("return u:TryGetCorner(3)");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_TRUE(found[0].As<bool>());
  EXPECT_EQ(found[1].As<double>(), 1.5);
  EXPECT_EQ(found[2].As<double>(), 2.5);
  EXPECT_EQ(env_.DoString("return u:TryGetCorner(9)")[0].As<bool>(), false);
}

TEST_F(ClassBinding, CppExceptionInAMethodIsCatchableInLua) {
  env_.DoString("u = Client.Unit.Spawn('a', 1)");
  const auto results = env_.DoString("return pcall(u.Fail, u)");
  EXPECT_FALSE(results[0].As<bool>());
  EXPECT_EQ(results[1].As<std::string>(), "unit failure");
}

TEST_F(ClassBinding, LuaErrorInACallbackCrossesTheBindingAsTheSameError) {
  env_.DoString("u = Client.Unit.Spawn('a', 1)");
  const auto results = env_.DoString("return pcall(u.Apply, u, function() error('inner') end)", "cb");
  EXPECT_FALSE(results[0].As<bool>());
  EXPECT_EQ(results[1].As<std::string>(), "[string \"cb\"]:1: inner");
}

TEST_F(ClassBinding, BindingsWorkInsideCoroutines) {
  const auto results = env_.DoString(
      "local co = coroutine.wrap(function()\n"
      "  local u = Client.Unit.Spawn('c', 1)\n"
      "  coroutine.yield(u:Describe(2))\n"
      "  u:Heal(4)\n"
      "  return u:Apply(function(hp) return hp + 1 end)\n"
      "end)\n"
      "return co(), co()");
  EXPECT_EQ(results.at(0).As<std::string>(), "cc");
  EXPECT_EQ(results.at(1).As<int>(), 6);
}

TEST_F(ClassBinding, OneObjectIsOneUserdataSoEqualityAndKeysWork) {
  env_.DoString("u = Client.Unit.Spawn('a', 1)");
  EXPECT_TRUE(Eval<bool>("rawequal(u:Self(), u) and u:Is(u:Self())"));
  EXPECT_TRUE(Eval<bool>("u:Clone() ~= u"));
  EXPECT_TRUE(Eval<bool>("({[u] = true})[u:Self()]"));
}

TEST_F(ClassBinding, LuaSharesOwnershipOfObjectsHandedOverBySharedPtr) {
  env_.DoString("keep = Client.Unit.Spawn('kept', 1)");
  std::weak_ptr<Unit> watched = env_.Globals().Get<std::shared_ptr<Unit>>("keep");
  env_.DoString("collectgarbage()");
  EXPECT_FALSE(watched.expired());
  EXPECT_EQ(env_.LiveObjectCount(), 1u);
  env_.DoString("keep = nil; collectgarbage()");
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(env_.LiveObjectCount(), 0u);
}

TEST_F(ClassBinding, DestroyedObjectIsNullAndEveryUseIsAClearError) {
  auto unit = Unit::Spawn("doomed", 3);
  auto other = Unit::Spawn("other", 3);
  env_.Globals().Set("u", unit.get());  // C++ keeps ownership; Lua only watches
  env_.Globals().Set("v", other.get());
  EXPECT_FALSE(Eval<bool>("Client.IsNull(u)"));
  EXPECT_EQ(Eval<int>("u.hp"), 3);

  unit.reset();
  other.reset();
  EXPECT_TRUE(Eval<bool>("Client.IsNull(u)"));
  EXPECT_THAT(ErrorOf("u:Heal(1)"), HasSubstr("calling 'Heal' on bad self (attempt to use a destroyed Unit)"));
  EXPECT_THAT(ErrorOf("return u.hp"), HasSubstr("attempt to use a destroyed Unit"));
  EXPECT_THAT(ErrorOf("u.hp = 1"), HasSubstr("attempt to use a destroyed Unit"));
  EXPECT_EQ(Eval<std::string>("tostring(u)"), "Unit (destroyed)");
  EXPECT_TRUE(Eval<bool>("u == v"));  // both read as null
  EXPECT_TRUE(Eval<bool>("Client.IsNull(nil) and not Client.IsNull(false) and not Client.IsNull(Client.Unit.Spawn('x', 1))"));
  EXPECT_THROW(env_.Globals().Get<Unit*>("u"), LuaException);
}

TEST_F(ClassBinding, NewObjectAtADestroyedObjectsAddressGetsItsOwnHandle) {
  alignas(Unit) std::byte storage[sizeof(Unit)];
  const auto place = [&storage](const char* name) {
    std::shared_ptr<Unit> unit(new (storage) Unit(), [](Unit* placed) { placed->~Unit(); });
    unit->SetName(name);
    return unit;
  };
  auto first = place("first");
  env_.Globals().Set("old", first.get());
  first.reset();
  auto second = place("second");  // same address, before any tick
  env_.Globals().Set("new", second.get());
  EXPECT_TRUE(Eval<bool>("Client.IsNull(old) and not Client.IsNull(new) and not rawequal(old, new)"));
  EXPECT_EQ(Eval<std::string>("new.Name"), "second");
}

TEST_F(ClassBinding, TickReleasesDestroyedObjectsAtMostTheLimitPerTick) {
  std::vector<std::shared_ptr<Unit>> units;
  for (int i = 0; i < 6; ++i) {
    std::string name = "u";
    name += std::to_string(i);
    units.push_back(Unit::Spawn(name, i));
  }
  auto list = env_.DoString("list = {}; return list")[0].As<LuaTable>();
  for (std::size_t i = 0; i < units.size(); ++i) {
    list.Set(static_cast<int>(i) + 1, units[i].get());
  }
  EXPECT_EQ(env_.LiveObjectCount(), 6u);
  for (std::size_t i = 0; i < 5; ++i) {
    units[i].reset();
  }
  env_.SetMaxCheckPerTick(2);
  std::vector<int> releasedPerTick;
  while (env_.LiveObjectCount() > 1) {
    releasedPerTick.push_back(env_.Tick());
    ASSERT_LE(releasedPerTick.back(), 2);
    ASSERT_LT(releasedPerTick.size(), 10u);
  }
  EXPECT_GE(releasedPerTick.size(), 3u);
  EXPECT_EQ(env_.Tick() + env_.Tick() + env_.Tick(), 0);  // the live one stays
  EXPECT_EQ(env_.DoString("return list[6].Name")[0].As<std::string>(), "u5");

  // Released slots are reused; the old handles still read as destroyed, not as the new objects.
  auto newcomer = Unit::Spawn("new", 1);
  env_.Globals().Set("n", newcomer.get());
  EXPECT_TRUE(Eval<bool>("Client.IsNull(list[1]) and Client.IsNull(list[5]) and not Client.IsNull(n)"));
  EXPECT_EQ(Eval<std::string>("n.Name"), "new");
}

TEST_F(ClassBinding, EveryBindingLeavesTheLuaStackBalanced) {
  lua_State* state = env_.State();
  auto unit = Unit::Spawn("balanced", 2);
  const auto table = env_.DoString("t = {x = 1}; f = function(a) return a, a end; return t")[0].As<LuaTable>();
  const auto function = env_.Globals().Get<LuaFunction>("f");
  const std::vector<std::function<void()>> operations = {
      [&] { env_.DoString("local u = Client.Unit.Spawn('s', 1); u:Heal(1); u.hp = u.hp; local _ = u:TryGetCorner(0)"); },
      [&] { env_.DoString("Client.Unit.Count = Client.Unit.Count + Client.Unit.Add(1, 2)"); },
      [&] { EXPECT_THROW(env_.DoString("Client.Unit.Add('x')"), LuaException); },
      [&] { EXPECT_THROW(env_.DoString("local = "), LuaException); },
      [&] { EXPECT_EQ(function.Call<int>(3), 3); },
      [&] { EXPECT_EQ(std::get<1>(function.Call<std::tuple<int, int>>(4)), 4); },
      [&] { EXPECT_EQ(function.CallMulti(5).size(), 2u); },
      [&] { EXPECT_THROW(function.Call<std::string>(1), LuaException); },
      [&] { EXPECT_THROW(env_.Globals().Get<LuaFunction>("missing").Call(), LuaException); },
      [&] { table.Set("y", std::vector<int>{1, 2}); },
      [&] { EXPECT_EQ(table.Get<std::vector<int>>("y").size(), 2u); },
      [&] { EXPECT_THROW(table.Get<std::string>("y"), LuaException); },
      [&] { table.Set("unit", unit); },
      [&] { EXPECT_EQ(table.Get<std::shared_ptr<Unit>>("unit"), unit); },
      [&] { EXPECT_EQ(table.Length(), 0); },
      [&] { EXPECT_EQ(env_.LiveCallables().size(), 1u); },
      [&] { env_.Tick(); },
      [&] { env_.RegisterClass<Unit>(); },
  };
  for (std::size_t i = 0; i < operations.size(); ++i) {
    SCOPED_TRACE(i);
    const int top = lua_gettop(state);
    operations[i]();
    EXPECT_EQ(lua_gettop(state), top);
  }
}

#ifndef NDEBUG
TEST(StackGuardDeathTest, CatchesAnUnbalancedStackInDebugBuilds) {
  LuaEnv env;
  lua_State* state = env.State();
  EXPECT_DEATH(
      {
        StackGuard guard(state);
        lua_pushnil(state);
      },
      "unbalanced");
  StackGuard expectsOne(state, 1);
  lua_pushnil(state);
}
#endif

}  // namespace
}  // namespace ashen::lua::testing
