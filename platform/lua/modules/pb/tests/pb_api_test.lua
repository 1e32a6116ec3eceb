-- The documented pb functions and their return conventions.
local cases = {}

local function setup()
  local pb = require "pb"
  assert(pb.load(DESCRIPTOR))
  return pb
end

function cases.load_returns_true_and_the_end_position()
  local pb = require "pb"
  local ok, pos = pb.load(DESCRIPTOR)
  assert(ok == true and pos == #DESCRIPTOR + 1, tostring(pos))
end

function cases.type_names_with_or_without_the_leading_dot()
  local pb = setup()
  local name, basename, kind = pb.type("ashen.test.Inner")
  assert(name == ".ashen.test.Inner" and basename == "Inner" and kind == "message")
  assert(select("#", pb.type("no.Such")) == 0)
  assert(pb.type(".ashen.test.Color") == ".ashen.test.Color")
  assert(select(3, pb.type(".ashen.test.Everything.CountsEntry")) == "map")
  local bytes = pb.encode(".ashen.test.Inner", {id = 3})
  assert(pb.decode("ashen.test.Inner", bytes).id == 3)
end

function cases.types_iterates_every_type_once()
  local pb = setup()
  local seen = {}
  for name, basename, kind in pb.types() do
    assert(not seen[name], name)
    seen[name] = kind
    assert(type(basename) == "string")
  end
  assert(seen[".ashen.test.Everything"] == "message")
  assert(seen[".ashen.test.Color"] == "enum")
  assert(seen[".ashen.test2.Defaults2.Kind"] == "enum")
  assert(seen[".ashen.test.Everything.ByIdEntry"] == "map")
end

function cases.field_and_fields_describe_the_schema()
  local pb = setup()
  local name, number, typename, default, label = pb.field("ashen.test.Everything", "inner")
  assert(name == "inner" and number == 20 and typename == ".ashen.test.Inner" and default == nil and label == "optional")
  assert(select(5, pb.field("ashen.test.Everything", 21)) == "packed")
  assert(select(5, pb.field("ashen.test.Everything", "unpacked_ints")) == "repeated")
  assert(select(3, pb.field("ashen.test.Everything", "si64")) == "sint64")
  local _, _, _, _, _, oneof, index = pb.field("ashen.test.Everything", "code")
  assert(oneof == "choice" and index == 0)
  assert(select(4, pb.field("ashen.test2.Defaults2", "a")) == "42")
  assert(select(4, pb.field("ashen.test2.Defaults2", "kind")) == "SECOND")
  assert(select("#", pb.field("ashen.test.Everything", "nope")) == 0)
  local numbers = {}
  for fname, fnumber in pb.fields("ashen.test.Inner") do numbers[#numbers + 1] = fname .. "=" .. fnumber end
  assert(table.concat(numbers, ",") == "id=1,label=2")
end

function cases.extensions_become_fields_of_the_extended_message()
  local pb = setup()
  local name, number = pb.field("ashen.test2.Defaults2", "ext_note")
  assert(name == "ext_note" and number == 100)
  local t = pb.decode("ashen.test2.Defaults2", pb.encode("ashen.test2.Defaults2", {req = 1, ext_note = "n"}))
  assert(t.ext_note == "n" and t.req == 1)
end

function cases.enum_maps_names_and_numbers()
  local pb = setup()
  assert(pb.enum("ashen.test.Color", "DEEP") == -3)
  assert(pb.enum("ashen.test.Color", 2) == "GREEN")
  assert(select("#", pb.enum("ashen.test.Color", 99)) == 0)
  assert(select("#", pb.enum("ashen.test.Color", "PINK")) == 0)
end

function cases.enums_decode_as_names_or_numbers_by_option()
  local pb = setup()
  local bytes = pb.encode("ashen.test.Everything", {color = "RED", colors = {1, 42}})
  local t = pb.decode("ashen.test.Everything", bytes)
  assert(t.color == "RED" and t.colors[1] == "RED" and t.colors[2] == 42)
  pb.option "enum_as_value"
  t = pb.decode("ashen.test.Everything", bytes)
  assert(t.color == 1 and t.colors[1] == 1)
  pb.option "enum_as_name"
  assert(not pcall(pb.encode, "ashen.test.Everything", {color = "PINK"}))
  assert(pb.decode("ashen.test.Everything", pb.encode("ashen.test.Everything", {color = "2"})).color == "GREEN")
end

function cases.oneof_member_sets_the_oneof_name_key()
  local pb = setup()
  local t = pb.decode("ashen.test.Everything", pb.encode("ashen.test.Everything", {code = 5}))
  assert(t.choice == "code" and t.code == 5)
  t = pb.decode("ashen.test.Everything", pb.encode("ashen.test.Everything", {item = {id = 1}}))
  assert(t.choice == "item" and t.item.id == 1)
  -- proto3 optional fields have presence and no oneof key of their own
  t = pb.decode("ashen.test.Everything", pb.encode("ashen.test.Everything", {maybe = 0}))
  assert(t.maybe == 0 and t._maybe == nil)
  t = pb.decode("ashen.test.Everything", "")
  assert(t.maybe == nil and t.choice == nil and t.code == nil)
end

function cases.decode_into_a_given_table_appends_repeated_fields()
  local pb = setup()
  local bytes = pb.encode("ashen.test.Everything", {packed_ints = {1, 2}, i32 = 7, inner = {id = 1}})
  local target = {packed_ints = {0}, extra = "kept", inner = {label = "old"}}
  local result = pb.decode("ashen.test.Everything", bytes, target)
  assert(result == target)
  assert(#target.packed_ints == 3 and target.packed_ints[3] == 2)
  assert(target.extra == "kept" and target.i32 == 7)
  assert(target.inner.id == 1 and target.inner.label == "old")
end

function cases.int64_options_give_hash_strings_outside_32_bits()
  local pb = setup()
  local bytes = pb.encode("ashen.test.Everything", {i64 = -5000000000, u64 = -1, fx64 = 10, si64 = -1, sfx64 = 4294967295})
  local t = pb.decode("ashen.test.Everything", bytes)
  assert(t.i64 == -5000000000 and t.u64 == -1)
  pb.option "int64_as_string"
  t = pb.decode("ashen.test.Everything", bytes)
  assert(t.i64 == "#-5000000000", t.i64)
  assert(t.u64 == "#18446744073709551615", t.u64)
  assert(t.fx64 == 10 and t.si64 == -1 and t.sfx64 == 4294967295)
  pb.option "int64_as_hexstring"
  t = pb.decode("ashen.test.Everything", bytes)
  assert(t.u64 == "#0xffffffffffffffff", t.u64)
  assert(t.i64 == "#-0x12a05f200", t.i64)
  -- the strings encode back to the same values in every mode
  pb.option "int64_as_number"
  local again = pb.decode("ashen.test.Everything", pb.encode("ashen.test.Everything", t))
  assert(again.i64 == -5000000000 and again.u64 == -1)
end

function cases.pack_and_unpack_follow_field_number_order()
  local pb = setup()
  local bytes = pb.pack("ashen.test.Inner", 9, "nine")
  assert(pb.tohex(bytes) == "08 09 12 04 6E 69 6E 65", pb.tohex(bytes))
  local id, label = pb.unpack("ashen.test.Inner", bytes)
  assert(id == 9 and label == "nine")
  local buffer = require "pbBuffer".new()
  assert(pb.pack("ashen.test.Inner", buffer, nil, "x") == buffer)
  assert(pb.decode("ashen.test.Inner", buffer).label == "x")
end

function cases.encode_appends_to_a_buffer_and_decodes_from_buffers_and_slices()
  local pb = setup()
  local buffer = require "pbBuffer"
  local slice = require "pb.slice"
  local b = buffer.new()
  assert(pb.encode("ashen.test.Inner", {id = 1}, b) == b)
  local first = #b
  pb.encode("ashen.test.Inner", {id = 2}, b)
  assert(pb.decode("ashen.test.Inner", b:result(first + 1)).id == 2)
  local s = slice.new(b:result(), 1, first)
  assert(pb.decode("ashen.test.Inner", s).id == 1)
  assert(pb.decode("ashen.test.Inner", b).id == 2) -- the whole content: the later id wins
end

function cases.encode_order_writes_fields_by_number()
  local pb = setup()
  pb.option "encode_order"
  local bytes = pb.encode("ashen.test.Everything", {s = "x", i32 = 1, d = 0.5, b = true})
  assert(pb.tohex(bytes) == "09 00 00 00 00 00 00 E0 3F 28 01 40 01 4A 01 78", pb.tohex(bytes))
end

function cases.proto3_zero_values_are_left_out_unless_asked()
  local pb = setup()
  local zeros = {i32 = 0, s = "", b = false, color = "COLOR_NONE", packed_ints = {}, d = 0.0, code = 0, inner = {}}
  local bytes = pb.encode("ashen.test.Everything", zeros)
  -- only the oneof member and the sub-message remain
  assert(pb.tohex(bytes) == "A2 01 00 E8 01 00" or pb.tohex(bytes) == "E8 01 00 A2 01 00", pb.tohex(bytes))
  pb.option "encode_default_values"
  assert(#pb.encode("ashen.test.Everything", zeros) > #bytes)
end

function cases.hooks_run_after_decoding_and_before_encoding()
  local pb = setup()
  local bytes = pb.encode("ashen.test.Everything", {inner = {id = 1}, inners = {{id = 2}}, color = "RED"})
  assert(pb.hook("ashen.test.Inner", function(t) t.seen = true end) == nil)
  assert(pb.hook("ashen.test.Color", function(v) return v .. "!" end) == nil)
  local t = pb.decode("ashen.test.Everything", bytes)
  assert(t.inner.seen == nil, "hooks are off by default")
  pb.option "enable_hooks"
  t = pb.decode("ashen.test.Everything", bytes)
  assert(t.inner.seen and t.inners[1].seen and t.color == "RED!")
  assert(type(pb.hook("ashen.test.Inner")) == "function")
  assert(type(pb.hook("ashen.test.Inner", nil)) == "function")
  assert(pb.hook("ashen.test.Inner") == nil)
  assert(not pcall(pb.hook, "ashen.test.Inner", 5))
  assert(not pcall(pb.hook, "no.Such", print))

  pb.encode_hook("ashen.test.Inner", function(v) if type(v) == "number" then return {id = v} end end)
  assert(not pcall(pb.encode, "ashen.test.Everything", {inner = 7}))
  pb.option "enable_enchooks"
  t = pb.decode("ashen.test.Everything", pb.encode("ashen.test.Everything", {inner = 7}))
  assert(t.inner.id == 7)
end

function cases.hook_errors_propagate()
  local pb = setup()
  pb.option "enable_hooks"
  pb.hook("ashen.test.Inner", function() error("boom") end)
  local ok, err = pcall(pb.decode, "ashen.test.Inner", "")
  assert(not ok and err:find("boom"))
end

function cases.clear_drops_types_and_fields()
  local pb = setup()
  pb.clear("ashen.test.Inner", "label")
  assert(pb.field("ashen.test.Inner", "label") == nil)
  assert(pb.field("ashen.test.Inner", "id") == "id")
  local t = pb.decode("ashen.test.Inner", "\18\1x\8\3")
  assert(t.label == nil and t.id == 3)
  pb.clear("ashen.test.Inner")
  assert(pb.type("ashen.test.Inner") == nil)
  assert(pb.type("ashen.test.Everything"))
  pb.clear()
  assert(pb.type("ashen.test.Everything") == nil)
end

function cases.states_are_separate_and_switchable()
  local pb = setup()
  local loaded = pb.state()
  assert(tostring(loaded):find("^pb.State: "))
  local previous = pb.state(nil)
  assert(previous == loaded)
  assert(pb.type("ashen.test.Inner") == nil, "a fresh state has no types")
  assert(pb.state(loaded) ~= loaded)
  assert(pb.type("ashen.test.Inner"))
  local other = pb.state(nil)
  pb.state()
  other:setdefault()
  assert(pb.state() == other and pb.type("ashen.test.Inner"))
end

function cases.option_names_are_checked()
  local pb = setup()
  for _, name in ipairs {"enum_as_name", "enum_as_value", "int64_as_number", "int64_as_string",
      "int64_as_hexstring", "auto_default_values", "no_default_values", "use_default_values",
      "use_default_metatable", "enable_hooks", "disable_hooks", "enable_enchooks", "disable_enchooks",
      "encode_default_values", "no_encode_default_values", "decode_default_array", "no_decode_default_array",
      "decode_default_message", "no_decode_default_message", "encode_order", "no_encode_order"} do
    assert(select("#", pb.option(name)) == 0, name)
  end
  assert(not pcall(pb.option, "no_such_option"))
end

function cases.hex_and_result_helpers()
  local pb = setup()
  assert(pb.tohex("\1\171\255") == "01 AB FF")
  assert(pb.tohex("\1\2\3\4", 2, -2) == "02 03")
  assert(pb.fromhex("01 ab-FF zz") == "\1\171\255")
  assert(pb.result("abcdef", -3) == "def")
  assert(pb.result("abcdef", 2, 3) == "bc")
end

function cases.typefmt_maps_types_and_letters()
  local pb = setup()
  assert(pb.typefmt("int32") == "i")
  assert(select(2, pb.typefmt("sint64")) == 18)
  assert(pb.typefmt("F") == "double")
  assert(pb.typefmt("nonsense") == "!")
end

function cases.loadfile_reads_a_file_or_reports_why_not()
  local pb = require "pb"
  local name = os.tmpname()
  local file = assert(io.open(name, "wb"))
  file:write(DESCRIPTOR)
  file:close()
  assert(pb.loadfile(name))
  os.remove(name)
  assert(pb.type("ashen.test.Inner"))
  local ok, err, code = pb.loadfile(name)
  assert(ok == nil and err:find(name, 1, true) and type(code) == "number")
end

function cases.unsafe_decodes_from_a_pointer_and_length()
  local pb = setup()
  local unsafe = require "pb.unsafe"
  local bytes = pb.encode("ashen.test.Everything", {s = "raw", packed_ints = {1, 2, 3}})
  local ptr, len = unsafe.touserdata(bytes)
  assert(type(ptr) == "userdata" and len == #bytes)
  local t = unsafe.decode("ashen.test.Everything", ptr, len)
  assert(t.s == "raw" and #t.packed_ints == 3)
  local into = {}
  assert(unsafe.decode("ashen.test.Everything", ptr, len, into) == into and into.s == "raw")
  -- a shorter length reads only that much
  assert(not pcall(unsafe.decode, "ashen.test.Everything", ptr, len - 1))
  local s = unsafe.slice(ptr, len)
  assert(pb.decode("ashen.test.Everything", s).s == "raw")
  local dptr, dlen = unsafe.touserdata(DESCRIPTOR)
  pb.clear()
  assert(unsafe.load(dptr, dlen))
  assert(pb.type("ashen.test.Inner"))
end

function cases.unsafe_use_global_shares_the_last_loaded_schema()
  local pb = setup()
  local unsafe = require "pb.unsafe"
  pb.state(nil)
  assert(pb.type("ashen.test.Inner") == nil)
  assert(unsafe.use("global") == true)
  assert(pb.decode("ashen.test.Inner", pb.encode("ashen.test.Inner", {id = 4})).id == 4)
  unsafe.use("local")
  assert(pb.type("ashen.test.Inner") == nil)
end

return cases
