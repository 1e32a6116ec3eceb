// Values crossing between C++ and Lua, both ways, and the values that are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <span>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/codec/json.h"
#include "platform/lua/filesystem_path_stack.h"
#include "platform/lua/geometry_stack.h"
#include "platform/lua/json_stack.h"
#include "platform/lua/lua_env.h"

namespace ashen::lua::testing {
namespace {

using ::testing::HasSubstr;

enum class LoadState : std::int32_t { NONE = 0, LOADING = 1, LOAD_COMPLETE = 2 };

// One Lua state per test, with a Lua function that hands its argument back, so a single call
// exercises both directions of a conversion.
class ValueConversion : public ::testing::Test {
 protected:
  // Sends value to Lua and back; returns what came back and what type Lua saw.
  template <typename T>
  std::tuple<T, std::string> RoundTrip(const T& value) {
    // The Lua function returns two values, the argument and its type name, and the tuple takes
    // them in that order.
    return identity_.Call<std::tuple<T, std::string>>(value);
  }

  // Must stay above identity_: members are built in order of declaration, and identity_ is made by
  // running a chunk in this state. It also means the function is destroyed before the state.
  LuaEnv env_;
  LuaFunction identity_ = env_.DoString("return function(v) return v, type(v) end")[0].As<LuaFunction>();
};

// Equality is exact throughout, so the floating-point samples are values that binary holds
// exactly, such as 0.25 and 2.5.
TEST_F(ValueConversion, RoundTripsEachKindAsTheLuaTypeItMapsTo) {
  EXPECT_EQ(RoundTrip(true), std::make_tuple(true, std::string("boolean")));
  EXPECT_EQ(RoundTrip(-42), std::make_tuple(-42, std::string("number")));
  EXPECT_EQ(RoundTrip(std::int64_t{1} << 60), std::make_tuple(std::int64_t{1} << 60, std::string("number")));
  EXPECT_EQ(RoundTrip(std::uint8_t{255}), std::make_tuple(std::uint8_t{255}, std::string("number")));
  EXPECT_EQ(RoundTrip(0.25f), std::make_tuple(0.25f, std::string("number")));
  EXPECT_EQ(RoundTrip(2.5), std::make_tuple(2.5, std::string("number")));
  // The length 7 is given because the literal holds a NUL; without it std::string would stop at
  // "in" and the test would no longer cover embedded zeros.
  EXPECT_EQ(RoundTrip(std::string("in\0side", 7)), std::make_tuple(std::string("in\0side", 7), std::string("string")));
  EXPECT_EQ(RoundTrip(LoadState::LOAD_COMPLETE), std::make_tuple(LoadState::LOAD_COMPLETE, std::string("number")));
  // An empty optional has no Lua value but nil, while a filled one crosses as its content, so Lua
  // sees no wrapper.
  EXPECT_EQ(RoundTrip(std::optional<int>()), std::make_tuple(std::optional<int>(), std::string("nil")));
  EXPECT_EQ(RoundTrip(std::optional<int>(7)), std::make_tuple(std::optional<int>(7), std::string("number")));
  // A vector of bytes is the exception among vectors: it becomes a Lua string, and its 0 byte must
  // not end it.
  EXPECT_EQ(RoundTrip(std::vector<std::uint8_t>{0, 255, 10}),
            std::make_tuple(std::vector<std::uint8_t>{0, 255, 10}, std::string("string")));
  EXPECT_EQ(RoundTrip(std::vector<std::string>{"a", "b"}),
            std::make_tuple(std::vector<std::string>{"a", "b"}, std::string("table")));
  // The empty inner vector has to come back as an empty element, not as a missing one, or the
  // later elements would shift.
  EXPECT_EQ(RoundTrip(std::vector<std::vector<int>>{{1}, {}, {2, 3}}),
            std::make_tuple(std::vector<std::vector<int>>{{1}, {}, {2, 3}}, std::string("table")));
  const std::map<std::string, int> scores{{"gold", 3}, {"wood", 9}};
  EXPECT_EQ(RoundTrip(scores), std::make_tuple(scores, std::string("table")));
  // The keys 1 and 20 leave a gap, so the table cannot be read back as an array without losing the
  // second entry.
  const std::unordered_map<int, std::string> names{{1, "one"}, {20, "twenty"}};
  EXPECT_EQ(RoundTrip(names), std::make_tuple(names, std::string("table")));
}

TEST_F(ValueConversion, LuaSeesContainersAndBytesAsTables) {
  // Lua counts from 1, so bytes:byte(2) is the 200 in {1, 200, 3} and list[2] is "y". The byte
  // method works because the bytes arrive as a string.
  const auto inspect = env_.DoString(
      "return function(bytes, list, map) return #bytes, bytes:byte(2), #list, list[2], map.gold end")[0]
                           .As<LuaFunction>();
  const auto seen = inspect.Call<std::tuple<int, int, int, std::string, int>>(
      std::vector<std::uint8_t>{1, 200, 3}, std::vector<std::string>{"x", "y"}, std::map<std::string, int>{{"gold", 5}});
  EXPECT_EQ(seen, std::make_tuple(3, 200, 2, std::string("y"), 5));
  EXPECT_EQ(env_.DoString("return 3.0")[0].As<int>(), 3);  // a float with an exact integer value
  EXPECT_EQ(env_.DoString("return 7")[0].As<double>(), 7.0);
}

TEST_F(ValueConversion, VariantsTakeTheFirstFittingAlternativeAndSpreadAsArguments) {
  using Arg = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
  // The empty Arg crosses as nil and stands last on purpose for the count below: a trailing nil is
  // what a length taken from a table could lose.
  const std::vector<Arg> args = {Arg(std::string("SDK")), Arg(std::int64_t{3}), Arg(0.5), Arg(true), Arg()};
  // select('#', ...) counts nils too, so five arguments give 5 followed by the five values, six
  // results in all.
  const auto echo = env_.DoString("return function(...) return select('#', ...), ... end")[0].As<LuaFunction>();
  const auto results = echo.CallUnpacked(std::span<const Arg>(args));
  ASSERT_EQ(results.size(), 6u);
  EXPECT_EQ(results[0].As<int>(), 5);
  // results[0] is the count, so argument i comes back at i + 1.
  for (std::size_t i = 0; i < args.size(); ++i) {
    EXPECT_EQ(results[i + 1].As<Arg>(), args[i]) << i;
  }
  EXPECT_EQ(env_.DoString("return 2.0")[0].As<Arg>(), Arg(std::int64_t{2}));  // integer comes first
  EXPECT_THROW(env_.DoString("return {}")[0].As<Arg>(), LuaException);
}

TEST_F(ValueConversion, LuaFunctionsBecomeCppCallables) {
  const auto twice = env_.DoString("return function(n) return n * 2 end")[0].As<std::function<int(int)>>();
  EXPECT_EQ(twice(21), 42);
  // nil gives an empty std::function, which tests as false, so C++ can take an optional callback
  // without a separate check for nil.
  EXPECT_FALSE(env_.DoString("return nil")[0].As<std::function<void()>>());
  // An error raised inside Lua surfaces from the C++ call itself, as the same exception type that
  // a refused conversion throws.
  const auto failing = env_.DoString("return function() error('inside') end")[0].As<std::function<void()>>();
  EXPECT_THROW(failing(), LuaException);
}

// Vectors and rectangles are tables of named numbers, read raw: a metamethod cannot fake them.
TEST_F(ValueConversion, GeometryCrossesAsTablesOfNamedNumbers) {
  EXPECT_EQ(RoundTrip(glm::vec2(1.5f, -2)), std::make_tuple(glm::vec2(1.5f, -2), std::string("table")));
  EXPECT_EQ(RoundTrip(glm::vec3(0, 4, 8)), std::make_tuple(glm::vec3(0, 4, 8), std::string("table")));
  const engine::Rect area{10, 20, 300, 400};
  EXPECT_EQ(RoundTrip(area), std::make_tuple(area, std::string("table")));
  // The sum x + y is 10 + 20 = 30, which shows that Lua can calculate with the fields as plain
  // numbers.
  const auto fields = env_.DoString("return function(r) return r.x + r.y, r.width, r.height end")[0].As<LuaFunction>();
  EXPECT_EQ((fields.Call<std::tuple<float, float, float>>(area)), std::make_tuple(30.0f, 300.0f, 400.0f));
  EXPECT_EQ(env_.DoString("return {x = 1, y = 2, extra = 'ignored'}")[0].As<glm::vec2>(), glm::vec2(1, 2));
  // An ordinary lookup would find x = 1 and y = 1 through __index. The table itself holds neither,
  // so the conversion throws.
  EXPECT_THROW(env_.DoString("return setmetatable({}, {__index = function() return 1 end})")[0].As<glm::vec2>(),
               LuaException);
}

TEST_F(ValueConversion, JsonReachesLuaAsTheValueItDescribes) {
  // The value of "big" is 2^64 - 1, above the largest signed 64-bit integer that Lua holds, so it
  // arrives as a float, whereas 443 stays an integer.
  const auto document = codec::ParseJson(
      R"({"name": "gate", "hosts": ["a", "b"], "port": 443, "ratio": 0.5, "dev": false, "none": null,
          "nested": {"deep": [[1], []]}, "big": 18446744073709551615})");
  // Fatal, because the document is dereferenced below.
  ASSERT_TRUE(document);
  // A JSON null reads as nil, just like an absent key. The inner empty array must still be a
  // table, or taking its length would raise an error.
  const auto inspect = env_.DoString(R"(
    return function(doc)
      return doc.name, #doc.hosts, doc.hosts[2], math.type(doc.port), doc.ratio, doc.dev,
             doc.none == nil, doc.nested.deep[1][1], #doc.nested.deep[2], math.type(doc.big)
    end)")[0].As<LuaFunction>();
  EXPECT_EQ((inspect.Call<std::tuple<std::string, int, std::string, std::string, double, bool, bool, int, int,
                                     std::string>>(*document)),
            std::make_tuple(std::string("gate"), 2, std::string("b"), std::string("integer"), 0.5, false, true, 1, 0,
                            std::string("float")));
}

// One refused conversion: a Lua expression, the C++ type asked of its value, and a part of the
// message that must result.
struct Refusal {
  const char* lua;
  std::function<void(const LuaRef&)> convert;
  const char* message;
};

TEST_F(ValueConversion, RefusesValuesThatDoNotFitWithAClearMessage) {
  // 2^40 is a float in Lua but has an exact integer value, so it gets past the representation
  // check and fails on range; 1.5 fails earlier. Strings and numbers do not stand in for each
  // other either way: '12' is no integer and 12 is no string. Element numbers in messages count
  // from 1, as Lua does.
  const std::vector<Refusal> refusals = {
      {"1.5", [](const LuaRef& v) { v.As<int>(); }, "number has no integer representation"},
      {"2^40", [](const LuaRef& v) { v.As<std::int32_t>(); }, "integer out of range"},
      {"300", [](const LuaRef& v) { v.As<std::uint8_t>(); }, "integer out of range"},
      {"-1", [](const LuaRef& v) { v.As<std::uint32_t>(); }, "integer out of range"},
      {"'12'", [](const LuaRef& v) { v.As<int>(); }, "integer expected, got string"},
      {"12", [](const LuaRef& v) { v.As<std::string>(); }, "string expected, got number"},
      {"nil", [](const LuaRef& v) { v.As<bool>(); }, "boolean expected, got nil"},
      {"{1, 'x'}", [](const LuaRef& v) { v.As<std::vector<int>>(); }, "element 2: integer expected, got string"},
      {"'t'", [](const LuaRef& v) { v.As<std::vector<int>>(); }, "array expected, got string"},
      {"{a = 1, [2] = 2}", [](const LuaRef& v) { v.As<std::map<std::string, int>>(); },
       "key: string expected, got number"},
      {"{a = 'x'}", [](const LuaRef& v) { v.As<std::map<std::string, int>>(); }, "value: integer expected, got string"},
      {"{}", [](const LuaRef& v) { v.As<LuaFunction>(); }, "function expected, got table"},
      {"5", [](const LuaRef& v) { v.As<std::optional<std::string>>(); }, "string expected, got number"},
      {"{x = 1}", [](const LuaRef& v) { v.As<glm::vec2>(); }, "vector {x, y} expected, its y is not a number"},
      {"{x = 1, y = '2', z = 3}", [](const LuaRef& v) { v.As<glm::vec3>(); },
       "vector {x, y, z} expected, its y is not a number"},
      {"'v'", [](const LuaRef& v) { v.As<glm::vec3>(); }, "vector {x, y, z} expected, got string"},
      {"{x = 0, y = 0, width = 4}", [](const LuaRef& v) { v.As<engine::Rect>(); },
       "rectangle {x, y, width, height} expected, its height is not a number"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.lua);
    // The reference is moved out of the result list, which is a temporary that ends with this
    // statement.
    const LuaRef value = std::move(env_.DoString(std::string("return ") + refusal.lua).at(0));
    try {
      refusal.convert(value);
      // Reached only when the conversion did not throw. It is not fatal, so the remaining rows
      // still run.
      ADD_FAILURE() << "converted";
    } catch (const LuaException& error) {
      EXPECT_THAT(error.Message(), HasSubstr(refusal.message));
    }
  }
}

// A path or content name from Lua is refused when the system could not take it as written, or,
// for a content name, when it could leave its folder; every other one arrives unchanged.
TEST_F(ValueConversion, PathsAndContentNamesAreRefusedWhenTheSystemCouldNotTakeThemAsWritten) {
  struct Case {
    const char* lua;
    const char* refusal;  // null: the value arrives as written
  };
  constexpr const char* kNul = "file name with a NUL byte";
  constexpr const char* kTooLong = "file name longer than 4095 bytes";
  constexpr const char* kPartTooLong = "file name with a part longer than 255 bytes";
  constexpr const char* kLeaves = "name inside the content folder expected";
  // Each converter returns plain text, so three different target types can share one table and one
  // comparison.
  const auto asPath = [](const LuaRef& v) { return v.As<std::filesystem::path>().string(); };
  const auto asFileName = [](const LuaRef& v) { return v.As<FileName>().text; };
  const auto asContentName = [](const LuaRef& v) { return v.As<ContentName>().text; };
  // The lengths sit on the limits. A part of 255 bytes passes and one of 256 fails; 'd/' repeated
  // 2048 times is 4096 bytes in one-byte parts, so only the total can refuse it. Escapes pass
  // through C++ and then Lua: four backslashes here are one in the name. '../a' is fine as a path
  // but not as a content name, and 'a/../../b' climbs one folder more than it enters.
  const std::vector<std::pair<std::function<std::string(const LuaRef&)>, std::vector<Case>>> table = {
      {asPath,
       {{"'/data/a.txt'", nullptr}, {"'../a'", nullptr}, {"string.rep('n', 255)", nullptr},
        {"'a.txt\\0.png'", kNul}, {"string.rep('d/', 2048)", kTooLong}, {"string.rep('n', 256) .. '/a'", kPartTooLong},
        {"12", "string expected, got number"}}},
      {asFileName, {{"'/data/a.txt'", nullptr}, {"'folder\\0x'", kNul}, {"string.rep('a', 4096)", kTooLong}}},
      {asContentName,
       {{"'Bundles/Android/ui'", nullptr}, {"'version.txt'", nullptr}, {"'notes\\\\a.txt'", nullptr},
        {"'../outside.txt'", kLeaves}, {"'a/../../b'", kLeaves}, {"'/etc/hostname'", kLeaves}, {"'a//b'", kLeaves},
        {"'./a'", kLeaves}, {"'a/'", kLeaves}, {"''", kLeaves}, {"'..\\\\outside.txt'", kLeaves},
        {"'c:/a'", kLeaves}, {"'a\\nb'", kLeaves}, {"'a.hu-writing'", kLeaves}, {"'a.txt\\0.png'", kNul},
        {"{}", "string expected, got table"}}},
  };
  for (const auto& [convert, cases] : table) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.lua);
      const LuaRef value = std::move(env_.DoString(std::string("return ") + c.lua).at(0));
      try {
        const std::string arrived = convert(value);
        // A value that should have been refused but converted fails here, since its refusal is not
        // null.
        EXPECT_EQ(c.refusal, nullptr) << "converted";
        // Compared with the same Lua value read as a string, so any tidying of separators or dots
        // would show.
        EXPECT_EQ(arrived, value.As<std::string>());
      } catch (const LuaException& error) {
        // Must be fatal and come first: HasSubstr cannot be built from a null pointer.
        ASSERT_NE(c.refusal, nullptr) << error.Message();
        EXPECT_THAT(error.Message(), HasSubstr(c.refusal));
      }
    }
  }
}

}  // namespace
}  // namespace ashen::lua::testing
