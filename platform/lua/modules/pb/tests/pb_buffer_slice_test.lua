-- The low-level modules: pbBuffer, pb.slice, pb.conv and pb.io, and their shared objects.
local cases = {}

function cases.buffer_is_its_own_metatable_and_callable()
  local buffer = require "pbBuffer"
  local b = buffer("ab", buffer.new("cd"))
  assert(getmetatable(b) == buffer and #b == 4 and b:result() == "abcd")
  assert(tostring(b):find("^pb.Buffer: "))
  assert(require "pb.buffer" == buffer, "one metatable whatever the require name")
  assert(b:reset("x") == b and b:result() == "x")
  b:delete()
  assert(#b == 0)
end

function cases.buffer_pack_writes_every_format_letter()
  local buffer = require "pbBuffer"
  local b = buffer.new()
  b:pack("vdqsbfFijuxyIJUXY", 300, 1, 2, "hi", true, 1.5, 2.5, -1, -1, 7, 8, -9, -10, -11, 12, 13, -14)
  local slice = require "pb.slice"
  local values = {slice.new(b:result()):unpack("vdqsbfFijuxyIJUXY")}
  local expected = {300, 1, 2, "hi", true, 1.5, 2.5, -1, -1, 7, 8, -9, -10, -11, 12, 13, -14}
  for i, v in ipairs(expected) do assert(values[i] == v, i .. ": " .. tostring(values[i])) end
  assert(buffer.pack("v", 1) == "\1")
  assert(b:pack("c", "raw") == b and b:result(-3) == "raw")
  assert(buffer.pack("v", "#0xFFFFFFFFFFFFFFFF") == buffer.pack("v", -1))
end

function cases.buffer_pack_nests_length_delimited_values()
  local buffer = require "pbBuffer"
  assert(buffer.pack("v(vs)", 10, 8, "ab") == "\10\4\8\2ab")
  assert(buffer.pack("((v))", 1) == "\2\1\1")
  local long = string.rep("x", 200)
  assert(buffer.pack("(s)", long) == "\202\1\200\1" .. long)
  assert(buffer.pack("vv#", 1, 2, 1) == "\1\1\2", "a length inserted at offset 1, counted from 0")
  assert(not pcall(buffer.pack, "(v", 1))
  assert(not pcall(buffer.pack, "v)", 1))
  assert(not pcall(buffer.pack, "?", 1))
end

function cases.buffer_tohex_and_fromhex()
  local buffer = require "pbBuffer"
  local b = buffer.new("\0\255\16")
  assert(b:tohex() == "00 FF 10" and b:tohex(2) == "FF 10")
  assert(buffer.fromhex("00ff10") == "\0\255\16")
end

function cases.slice_reads_nested_values_by_levels()
  local slice = require "pb.slice"
  local buffer = require "pbBuffer"
  local s = slice(buffer.pack("v(vs)v", 10, 8, "ab", 99))
  assert(getmetatable(s) == slice and tostring(s):find("^pb.Slice: "))
  assert(s:unpack("v") == 10)
  assert(s:enter() == s and s:level() == 2)
  local pos, start, stop = s:level(2)
  assert(pos == 3 and start == 3 and stop == 6, pos .. " " .. start .. " " .. stop)
  assert(#s == 4)
  local tag, text = s:unpack("vs")
  assert(tag == 8 and text == "ab")
  assert(s:unpack("v") == nil, "nothing left in the entered value")
  local left, level = s:leave()
  assert(left == s and level == 1)
  assert(s:unpack("v") == 99)
  assert(not pcall(s.leave, s, 2), "more levels than the slice has")
  assert(not pcall(s.enter, s), "no length-delimited value at the end")
end

function cases.slice_positions_and_seeks()
  local slice = require "pb.slice"
  local s = slice.new("\1\2\3\4\5")
  assert(s:unpack("@") == 1)
  assert(s:unpack("*v", 3) == 3)
  assert(s:unpack("+@", 1) == 5)
  assert(select(2, #s) == nil or true)
  local s2 = slice.new("abcdef", 2, 4)
  assert(#s2 == 3 and s2:unpack("c", 3) == "bcd")
  assert(slice.unpack("\8\1", "vv") == 8)
  assert(s2:reset("xyz") == s2 and #s2 == 3)
  assert(s2:enter(2, 3):unpack("c", 2) == "yz")
end

function cases.slice_of_a_buffer_survives_the_buffer_growing()
  local slice = require "pb.slice"
  local buffer = require "pbBuffer"
  local b = buffer.new("\8\1")
  local s = slice.new(b)
  b:pack("s", string.rep("x", 100000))
  assert(s:unpack("vv") == 8)
end

function cases.conv_converts_wire_integers()
  local conv = require "pb.conv"
  assert(conv.encode_int32(0xFFFFFFFF) == -1)
  assert(conv.encode_uint32(-1) == 0xFFFFFFFF)
  assert(conv.decode_int32 == conv.encode_int32)
  assert(conv.encode_sint32(-1) == 1 and conv.decode_sint32(3) == -2)
  assert(conv.encode_sint64(math.mininteger) == -1 and conv.decode_sint64(-1) == math.mininteger)
  assert(conv.decode_float(conv.encode_float(1.5)) == 1.5)
  assert(conv.encode_float(1.0) == 0x3F800000)
  assert(conv.decode_double(conv.encode_double(-2.25)) == -2.25)
end

function cases.io_dumps_and_reads_files()
  local pbio = require "pb.io"
  local name = os.tmpname()
  assert(pbio.dump(name, "a\0", require "pbBuffer".new("b")))
  assert(pbio.read(name) == "a\0b")
  os.remove(name)
  local ok, err = pbio.read(name)
  assert(ok == nil and type(err) == "string")
end

function cases.data_arguments_accept_strings_buffers_and_slices_only()
  local pb = require "pb"
  assert(pb.tohex(require "pbBuffer".new("\1")) == "01")
  assert(pb.tohex(require "pb.slice".new("\1\2", 2)) == "02")
  local ok, err = pcall(pb.tohex, {})
  assert(not ok and err:find("string/buffer/slice expected"))
end

return cases
