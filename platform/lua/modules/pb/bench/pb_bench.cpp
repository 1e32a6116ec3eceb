// pb.encode and pb.decode per message, for four messages shaped like heartbeat, login, move sync
// and bag update traffic, beside baselines measured in the same run: the bare wire walk, C++ that
// reads the same wire bytes (the decoding floor: every tag and value read, nothing built) and
// writes them by hand from C++ values (the encoding floor: no lookups, no Lua), and lua-cjson
// encoding and decoding the same content as JSON.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/lua/modules/pb/pb_buffer.h"
#include "platform/lua/modules/pb/pb_module.h"
#include "platform/lua/modules/pb/wire_reader.h"

extern "C" int luaopen_cjson(lua_State* L);

namespace {

constexpr int kBatch = 100;  // messages per timed Lua call, so the call itself is spread thin

const char* const kMessages[] = {"bench.Heartbeat", "bench.LoginRequest", "bench.MoveSync", "bench.BagUpdate"};

// Builds the four sample tables, their wire bytes and their JSON, and the batch loops.
constexpr const char* kSetup = R"lua(
local pb, cjson = require "pb", require "cjson"
assert(pb.load(DESCRIPTOR))
local items = {}
for i = 1, 27 do
  items[i] = {item_id = 100000 + i * 37, count = i * 3, slot = i, expire = 1766400000 + i}
end
samples = {
  ["bench.Heartbeat"] = {client_time = 1766400000123, seq = 4242},
  ["bench.LoginRequest"] = {account = "player_00123456", token = "9f86d081884c7d65",
                            server_id = 1021, device_id = "a1b2c3d4", platform = 2, version = "1.8.3",
                            timestamp = 1766400000},
  ["bench.MoveSync"] = {unit_id = 880021, from = {x = 1021.5, y = 0.25, z = -388.75},
                        to = {x = 1030.0, y = 0.5, z = -390.125}},
  ["bench.BagUpdate"] = {bag_id = 3, items = items, version = 77},
}
wire, json = {}, {}
for name, t in pairs(samples) do
  wire[name] = pb.encode(name, t)
  json[name] = cjson.encode(t)
end
local decode, encode, jdecode, jencode = pb.decode, pb.encode, cjson.decode, cjson.encode
function pb_decode(name, n) local s = wire[name] for _ = 1, n do decode(name, s) end end
function pb_encode(name, n) local t = samples[name] for _ = 1, n do encode(name, t) end end
function json_decode(name, n) local s = json[name] for _ = 1, n do jdecode(s) end end
function json_encode(name, n) local t = samples[name] for _ = 1, n do jencode(t) end end
)lua";

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot open ") + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class BenchLua {
 public:
  BenchLua() : L(luaL_newstate()) {
    luaL_openlibs(L);
    luaL_requiref(L, "pb", luaopen_pb, 0);
    luaL_requiref(L, "cjson", luaopen_cjson, 0);
    lua_settop(L, 0);
    const std::string descriptor = ReadFile(PB_BENCH_DESCRIPTOR);
    lua_pushlstring(L, descriptor.data(), descriptor.size());
    lua_setglobal(L, "DESCRIPTOR");
    if (luaL_dostring(L, kSetup) != LUA_OK) throw std::runtime_error(lua_tostring(L, -1));
  }
  ~BenchLua() { lua_close(L); }
  BenchLua(const BenchLua&) = delete;
  BenchLua& operator=(const BenchLua&) = delete;

  void Batch(const char* loop, const char* message) {
    lua_getglobal(L, loop);
    lua_pushstring(L, message);
    lua_pushinteger(L, kBatch);
    if (lua_pcall(L, 2, 0, 0) != LUA_OK) throw std::runtime_error(lua_tostring(L, -1));
  }
  std::string Field(const char* table, const char* message) {
    lua_getglobal(L, table);
    lua_getfield(L, -1, message);
    std::size_t length = 0;
    const char* bytes = lua_tolstring(L, -1, &length);
    std::string result(bytes, length);
    lua_pop(L, 2);
    return result;
  }

 private:
  lua_State* L;
};

BenchLua& Lua() {
  static BenchLua lua;
  return lua;
}

void PerMessage(benchmark::State& state, std::size_t bytes) {
  // Seconds per message, printed with an SI prefix ("412n" is 412 ns).
  state.counters["per_msg"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBatch,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes"] = static_cast<double>(bytes);
}

void LuaLoop(benchmark::State& state, const char* loop, const char* table) {
  const char* message = kMessages[state.range(0)];
  const std::size_t size = Lua().Field(table, message).size();
  for (auto _ : state) Lua().Batch(loop, message);
  state.SetLabel(message);
  PerMessage(state, size);
}

void BM_PbDecode(benchmark::State& state) { LuaLoop(state, "pb_decode", "wire"); }
void BM_PbEncode(benchmark::State& state) { LuaLoop(state, "pb_encode", "wire"); }
void BM_CjsonDecode(benchmark::State& state) { LuaLoop(state, "json_decode", "json"); }
void BM_CjsonEncode(benchmark::State& state) { LuaLoop(state, "json_encode", "json"); }

// Reads every tag and value, entering every length-delimited value that parses as a message.
std::uint64_t Walk(ashen::pb::WireReader reader, int depth) {
  std::uint64_t sum = 0;
  while (!reader.AtEnd()) {
    const ashen::pb::WireTag tag = reader.ReadTag();
    switch (tag.type) {
      case ashen::pb::WireType::Varint: sum += reader.ReadVarint(); break;
      case ashen::pb::WireType::Fixed32: sum += reader.ReadFixed32(); break;
      case ashen::pb::WireType::Fixed64: sum += reader.ReadFixed64(); break;
      case ashen::pb::WireType::Bytes: {
        const std::string_view bytes = reader.ReadBytes();
        // Sub-messages of the samples are the fields that are not strings.
        if (depth == 0 && bytes.size() > 0 && (bytes[0] == 0x08 || bytes[0] == 0x0d)) {
          sum += Walk(reader.Nested(bytes), depth + 1);
        } else {
          sum += bytes.size();
        }
        break;
      }
      default: reader.SkipValue(tag.type, tag.number);
    }
  }
  return sum;
}

void BM_WireWalk(benchmark::State& state) {
  const std::string wire = Lua().Field("wire", kMessages[state.range(0)]);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(Walk(ashen::pb::WireReader(wire), 0));
  }
  state.SetLabel(kMessages[state.range(0)]);
  PerMessage(state, wire.size());
}

// The samples as C++ values, written field by field as protoc's output would write them.
namespace wire {

using ashen::pb::Buffer;
using ashen::pb::MakeTag;
using ashen::pb::WireType;

void Varint(Buffer& out, std::uint32_t number, std::uint64_t value) {
  if (value == 0) return;
  out.AppendVarint(MakeTag(number, WireType::Varint));
  out.AppendVarint(value);
}
void Int32(Buffer& out, std::uint32_t number, std::int32_t value) {
  Varint(out, number, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}
void String(Buffer& out, std::uint32_t number, std::string_view value) {
  if (value.empty()) return;
  out.AppendVarint(MakeTag(number, WireType::Bytes));
  out.AppendBytesField(value);
}
void Float(Buffer& out, std::uint32_t number, float value) {
  if (value == 0) return;
  out.AppendVarint(MakeTag(number, WireType::Fixed32));
  out.AppendFixed32(std::bit_cast<std::uint32_t>(value));
}
template <typename Body>
void Nested(Buffer& out, std::uint32_t number, Body&& body) {
  out.AppendVarint(MakeTag(number, WireType::Bytes));
  const std::size_t lengthAt = out.size();
  out.AppendByte(0);
  body();
  out.PatchLength(lengthAt);
}

struct Vec3 {
  float x, y, z;
};
void Write(Buffer& out, std::uint32_t number, const Vec3& v) {
  Nested(out, number, [&] {
    Float(out, 1, v.x);
    Float(out, 2, v.y);
    Float(out, 3, v.z);
  });
}

void Heartbeat(Buffer& out) {
  Varint(out, 1, 1766400000123);
  Varint(out, 2, 4242);
}
void LoginRequest(Buffer& out) {
  String(out, 1, "player_00123456");
  String(out, 2, "9f86d081884c7d65");
  Int32(out, 3, 1021);
  String(out, 4, "a1b2c3d4");
  Int32(out, 5, 2);
  String(out, 6, "1.8.3");
  Varint(out, 7, 1766400000);
}
void MoveSync(Buffer& out) {
  Varint(out, 1, 880021);
  Write(out, 2, Vec3{1021.5F, 0.25F, -388.75F});
  Write(out, 3, Vec3{1030.0F, 0.5F, -390.125F});
}
void BagUpdate(Buffer& out) {
  Varint(out, 1, 3);
  for (std::int32_t i = 1; i <= 27; ++i) {
    Nested(out, 2, [&] {
      Varint(out, 1, static_cast<std::uint32_t>(100000 + i * 37));
      Int32(out, 2, i * 3);
      Int32(out, 3, i);
      Varint(out, 4, static_cast<std::uint64_t>(1766400000 + i));
    });
  }
  Int32(out, 3, 77);
}

void (*const kWriters[])(Buffer&) = {Heartbeat, LoginRequest, MoveSync, BagUpdate};

}  // namespace wire

void BM_WireWrite(benchmark::State& state) {
  const auto write = wire::kWriters[state.range(0)];
  ashen::pb::Buffer out;
  write(out);
  // A floor that writes other bytes than pb.encode measures nothing.
  if (out.view() != Lua().Field("wire", kMessages[state.range(0)])) throw std::runtime_error("wire writer differs from pb.encode");
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      out.Clear();
      write(out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetLabel(kMessages[state.range(0)]);
  PerMessage(state, out.size());
}

BENCHMARK(BM_WireWalk)->DenseRange(0, 3);
BENCHMARK(BM_WireWrite)->DenseRange(0, 3);
BENCHMARK(BM_PbDecode)->DenseRange(0, 3);
BENCHMARK(BM_PbEncode)->DenseRange(0, 3);
BENCHMARK(BM_CjsonDecode)->DenseRange(0, 3);
BENCHMARK(BM_CjsonEncode)->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();
