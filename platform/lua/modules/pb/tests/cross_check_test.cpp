// Cross-checks with the protobuf library: messages encoded by pb.encode are parsed by the
// library's generated classes, and the library's encodings decoded by pb.decode and encoded
// again give the same message.
#include <gtest/gtest.h>
#include <google/protobuf/util/message_differencer.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/lua/modules/pb/tests/lua_test_runner.h"
#include "test_messages.pb.h"
#include "test_messages2.pb.h"

namespace ashen::pb::testing {
namespace {

using google::protobuf::Message;
using google::protobuf::util::MessageDifferencer;

struct CrossCase {
  const char* name;
  const char* type;
  const char* luaTable;  // a Lua expression
  std::function<void(Message&)> build;
};

ashen::test::Everything& Everything(Message& m) { return static_cast<ashen::test::Everything&>(m); }
ashen::test2::Defaults2& Defaults2(Message& m) { return static_cast<ashen::test2::Defaults2&>(m); }

const CrossCase kCases[] = {
    {"scalars", "ashen.test.Everything",
     "{d = 2.5, f = -1.25, i64 = 1234567890123, u64 = 77, i32 = -5, fx64 = 99, fx32 = 7, b = true,"
     " s = 'héllo', by = '\\0\\1\\255', u32 = 300, color = 'GREEN', sfx32 = -9, sfx64 = -10, si32 = -11,"
     " si64 = -12}",
     [](Message& m) {
       auto& e = Everything(m);
       e.set_d(2.5); e.set_f(-1.25f); e.set_i64(1234567890123); e.set_u64(77); e.set_i32(-5);
       e.set_fx64(99); e.set_fx32(7); e.set_b(true); e.set_s("h\xc3\xa9llo"); e.set_by(std::string("\0\1\xff", 3));
       e.set_u32(300); e.set_color(ashen::test::GREEN); e.set_sfx32(-9); e.set_sfx64(-10); e.set_si32(-11);
       e.set_si64(-12);
     }},
    {"edges_64bit", "ashen.test.Everything",
     "{i64 = math.mininteger, u64 = '#18446744073709551615', fx64 = -1, sfx64 = math.mininteger,"
     " si64 = math.maxinteger, i32 = -2147483648, u32 = 4294967295, sfx32 = -2147483648,"
     " si32 = -2147483648, fx32 = 4294967295, zigzags = {math.mininteger, math.maxinteger, -1, 0},"
     " big_values = {'#0xFFFFFFFFFFFFFFFF', '9223372036854775808', 4294967296}, color = 'DEEP'}",
     [](Message& m) {
       auto& e = Everything(m);
       e.set_i64(std::numeric_limits<std::int64_t>::min()); e.set_u64(std::numeric_limits<std::uint64_t>::max());
       e.set_fx64(std::numeric_limits<std::uint64_t>::max()); e.set_sfx64(std::numeric_limits<std::int64_t>::min());
       e.set_si64(std::numeric_limits<std::int64_t>::max()); e.set_i32(std::numeric_limits<std::int32_t>::min());
       e.set_u32(std::numeric_limits<std::uint32_t>::max()); e.set_sfx32(std::numeric_limits<std::int32_t>::min());
       e.set_si32(std::numeric_limits<std::int32_t>::min()); e.set_fx32(std::numeric_limits<std::uint32_t>::max());
       for (std::int64_t v : {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                              std::int64_t{-1}, std::int64_t{0}}) e.add_zigzags(v);
       e.add_big_values(std::numeric_limits<std::uint64_t>::max());
       e.add_big_values(std::uint64_t{1} << 63);
       e.add_big_values(std::uint64_t{1} << 32);
       e.set_color(ashen::test::DEEP);
     }},
    {"nesting", "ashen.test.Everything",
     "{inner = {id = 1, label = 'a'}, child = {s = 'kid', child = {i32 = 3, inner = {id = 2}}},"
     " inners = {{id = 5}, {label = 'six'}, {}}}",
     [](Message& m) {
       auto& e = Everything(m);
       e.mutable_inner()->set_id(1); e.mutable_inner()->set_label("a");
       e.mutable_child()->set_s("kid");
       e.mutable_child()->mutable_child()->set_i32(3);
       e.mutable_child()->mutable_child()->mutable_inner()->set_id(2);
       e.add_inners()->set_id(5); e.add_inners()->set_label("six"); e.add_inners();
     }},
    {"repeated_packed_and_unpacked", "ashen.test.Everything",
     "{packed_ints = {1, -2, 300}, unpacked_ints = {5, 6}, names = {'x', '', 'z'},"
     " packed_doubles = {0.5, -0.0, 1e300}, colors = {'RED', 2, 'DEEP'}}",
     [](Message& m) {
       auto& e = Everything(m);
       for (int v : {1, -2, 300}) e.add_packed_ints(v);
       e.add_unpacked_ints(5); e.add_unpacked_ints(6);
       for (const std::string name : {"x", "", "z"}) e.add_names(name);
       e.add_packed_doubles(0.5); e.add_packed_doubles(-0.0); e.add_packed_doubles(1e300);
       e.add_colors(ashen::test::RED); e.add_colors(ashen::test::GREEN); e.add_colors(ashen::test::DEEP);
     }},
    {"maps", "ashen.test.Everything",
     "{counts = {a = 1, b = 0, [''] = -7}, by_id = {[7] = {id = 7, label = 'x'}, [-1] = {}}}",
     [](Message& m) {
       auto& e = Everything(m);
       (*e.mutable_counts())["a"] = 1; (*e.mutable_counts())["b"] = 0; (*e.mutable_counts())[""] = -7;
       (*e.mutable_by_id())[7].set_id(7); (*e.mutable_by_id())[7].set_label("x");
       (*e.mutable_by_id())[-1];
     }},
    {"oneof_string", "ashen.test.Everything", "{text = ''}",
     [](Message& m) { Everything(m).set_text(""); }},
    {"oneof_message", "ashen.test.Everything", "{item = {id = 0}}",
     [](Message& m) { Everything(m).mutable_item(); }},
    {"oneof_zero_int", "ashen.test.Everything", "{code = 0}",
     [](Message& m) { Everything(m).set_code(0); }},
    {"proto3_presence_and_zeros", "ashen.test.Everything",
     "{maybe = 0, i32 = 0, s = '', b = false, color = 'COLOR_NONE', d = 0.0}",
     [](Message& m) { Everything(m).set_maybe(0); }},
    {"proto2_values", "ashen.test2.Defaults2",
     "{req = 0, a = 0, s = '', kind = 'FIRST', big = '#-1', packed = {1, 2}, plain = {3}, nested = {x = 9},"
     " b = false}",
     [](Message& m) {
       auto& d = Defaults2(m);
       d.set_req(0); d.set_a(0); d.set_s(""); d.set_kind(ashen::test2::Defaults2::FIRST); d.set_big(-1);
       d.add_packed(1); d.add_packed(2); d.add_plain(3); d.mutable_nested()->set_x(9); d.set_b(false);
     }},
};

// Joins chunk text; plain appends also keep clear of GCC 12's false -Wrestrict on operator+.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text.append(part);
  return text;
}

std::unique_ptr<Message> NewMessage(const std::string& type) {
  if (type == "ashen.test.Everything") return std::make_unique<ashen::test::Everything>();
  return std::make_unique<ashen::test2::Defaults2>();
}

class CrossCheck : public ::testing::TestWithParam<CrossCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(lua.Run("pb = require 'pb'; assert(pb.load(DESCRIPTOR))"), "");
  }
  // Runs a chunk that returns one string.
  std::string RunForString(const std::string& chunk) {
    lua_settop(lua.get(), 0);
    const std::string error = lua.Run(chunk);
    EXPECT_EQ(error, "");
    if (!error.empty() || !lua_isstring(lua.get(), -1)) return {};
    std::size_t length = 0;
    const char* bytes = lua_tolstring(lua.get(), -1, &length);
    return std::string(bytes, length);
  }
  LuaTestState lua;
};

TEST_P(CrossCheck, LuaEncodingParsesAsTheLibraryMessage) {
  const CrossCase& c = GetParam();
  auto expected = NewMessage(c.type);
  c.build(*expected);
  const std::string bytes = RunForString(Join({"return pb.encode('", c.type, "', ", c.luaTable, ")"}));
  auto parsed = NewMessage(c.type);
  ASSERT_TRUE(parsed->ParseFromString(bytes));
  EXPECT_TRUE(MessageDifferencer::Equals(*expected, *parsed))
      << "expected: " << expected->ShortDebugString() << "\nparsed: " << parsed->ShortDebugString();
}

TEST_P(CrossCheck, LibraryEncodingDecodesAndEncodesBackUnchanged) {
  const CrossCase& c = GetParam();
  auto expected = NewMessage(c.type);
  c.build(*expected);
  lua_pushlstring(lua.get(), expected->SerializeAsString().data(), expected->SerializeAsString().size());
  lua_setglobal(lua.get(), "WIRE");
  const std::string bytes =
      RunForString(Join({"local t = pb.decode('", c.type, "', WIRE)\nreturn pb.encode('", c.type, "', t)"}));
  auto parsed = NewMessage(c.type);
  ASSERT_TRUE(parsed->ParseFromString(bytes));
  EXPECT_TRUE(MessageDifferencer::Equals(*expected, *parsed))
      << "expected: " << expected->ShortDebugString() << "\nparsed: " << parsed->ShortDebugString();
}

TEST_P(CrossCheck, DecodedTableEqualsTheSourceTable) {
  const CrossCase& c = GetParam();
  auto expected = NewMessage(c.type);
  c.build(*expected);
  const std::string wire = expected->SerializeAsString();
  lua_pushlstring(lua.get(), wire.data(), wire.size());
  lua_setglobal(lua.get(), "WIRE");
  // The decoded table must survive its own encoding unchanged, value for value.
  const std::string chunk = Join({"local t = pb.decode('", c.type, "', WIRE)\n", "local again = pb.decode('", c.type,
                                  "', pb.encode('", c.type, "', t))\n",
                            "local function same(a, b, path)\n"
                            "  if type(a) ~= 'table' or type(b) ~= 'table' then\n"
                            "    assert(a == b or (a ~= a and b ~= b), path .. ': ' .. tostring(a) .. ' vs ' .. tostring(b))\n"
                            "    return\n"
                            "  end\n"
                            "  for k, v in pairs(a) do same(v, b[k], path .. '.' .. tostring(k)) end\n"
                            "  for k, v in pairs(b) do same(a[k], v, path .. '.' .. tostring(k)) end\n"
                            "end\n"
                            "same(t, again, 'msg')\n"});
  EXPECT_EQ(lua.Run(chunk), "");
}

INSTANTIATE_TEST_SUITE_P(Pb, CrossCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CrossCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace ashen::pb::testing
