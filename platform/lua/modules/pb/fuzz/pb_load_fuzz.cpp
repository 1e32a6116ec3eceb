// Fuzzes pb.load with arbitrary bytes; whatever schema loads is then exercised: every type's
// fields and defaults read, the input decoded as each message type, and an empty table encoded.
#include <cstddef>
#include <cstdint>

#include "platform/log/fuzz/quiet_log.h"
#include "platform/lua/modules/pb/fuzz/fuzz_lua.h"

namespace {

constexpr const char* kRun = R"lua(
local pb = require "pb"
function RUN(data)
  pb.clear()
  local ok, pos = pb.load(data)
  assert(math.type(pos) == "integer" and pos >= 1 and pos <= #data + 1)
  if not ok then return end
  pb.option "decode_default_message"
  for name, _, kind in pb.types() do
    for _ in pb.fields(name) do end
    if kind ~= "enum" then
      pcall(pb.defaults, name)
      local decoded, t = pcall(pb.decode, name, data)
      if decoded then pcall(pb.encode, name, t) end
      pcall(pb.encode, name, {})
    end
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
