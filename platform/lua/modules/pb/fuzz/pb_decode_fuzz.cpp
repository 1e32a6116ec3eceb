// Fuzzes pb.decode (and pb.unsafe.decode straight from the input memory) over the test schema
// with the option sets that change how tables are built; what decodes is encoded again.
#include <cstddef>
#include <cstdint>

#include "platform/log/fuzz/quiet_log.h"
#include "platform/lua/modules/pb/fuzz/fuzz_lua.h"

namespace {

constexpr const char* kRun = R"lua(
local pb, unsafe = require "pb", require "pb.unsafe"
assert(pb.load(DESCRIPTOR))
local types = {"ashen.test.Everything", "ashen.test2.Defaults2", "ashen.test.Inner"}
local options = {
  {"auto_default_values", "enum_as_name", "int64_as_number", "disable_hooks", "no_decode_default_message"},
  {"use_default_values", "enum_as_value", "int64_as_string", "decode_default_array", "decode_default_message"},
  {"use_default_metatable", "int64_as_hexstring", "enable_hooks", "no_default_values", "encode_order"},
}
pb.hook("ashen.test.Inner", function(t) return t end)
function RUN(data, ptr, len)
  if #data == 0 then return end
  local selector = data:byte(1)
  for _, name in ipairs(options[selector % 3 + 1]) do pb.option(name) end
  local typename = types[(selector // 3) % 3 + 1]
  local ok, t = pcall(unsafe.decode, typename, ptr, len)
  local ok2 = pcall(pb.decode, typename, data)
  assert(ok == ok2)
  if ok then
    local bytes = pb.encode(typename, t)
    pb.decode(typename, bytes)
  end
end
)lua";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ashen::log::SilenceEngineLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static lua_State* L = ashen::pb::fuzz::NewFuzzState(kRun);
  ashen::pb::fuzz::RunInput(L, data, size);
  return 0;
}
