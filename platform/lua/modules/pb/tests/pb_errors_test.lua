-- Bad input gives Lua errors with byte offsets (or false and a position from pb.load).
local cases = {}

local function setup()
  local pb = require "pb"
  assert(pb.load(DESCRIPTOR))
  return pb
end

local function fails(pattern, f, ...)
  local ok, err = pcall(f, ...)
  assert(not ok, "no error")
  assert(tostring(err):find(pattern), tostring(err))
end

function cases.malformed_wire_data_names_the_offset()
  local pb = setup()
  fails("offset 2", pb.decode, "ashen.test.Inner", "\8\128")            -- truncated varint
  fails("offset 2", pb.decode, "ashen.test.Inner", "\18\5abc")          -- length past the end
  fails("offset 4", pb.decode, "ashen.test.Inner", "\8\1\29\1")          -- short fixed32 (unknown field)
  fails("invalid wire type", pb.decode, "ashen.test.Inner", "\15")
  fails("offset 3", pb.decode, "ashen.test.Everything", "\162\1\5\8")     -- nested message cut short
end

function cases.wrong_wire_type_for_a_known_field_names_the_field()
  local pb = setup()
  fails("type mismatch for field 'id'.*varint expected.*got bytes", pb.decode, "ashen.test.Inner", "\10\1x")
  fails("field 'inner'", pb.decode, "ashen.test.Everything", "\160\1\1")
end

function cases.unknown_fields_are_skipped()
  local pb = setup()
  local t = pb.decode("ashen.test.Inner", "\200\62\1\8\3\250\62\2ab\249\62\1\2\3\4\5\6\7\8\27\8\1\28")
  assert(t.id == 3)
end

function cases.unknown_types_raise_argument_errors()
  local pb = setup()
  fails("type not found: 'no.Such'", pb.decode, "no.Such", "")
  fails("type not found: 'no.Such'", pb.encode, "no.Such", {})
  fails("type not found", pb.decode, "", "")
  fails("string expected", pb.decode, nil, "")
  fails("table expected", pb.encode, "ashen.test.Inner", 5)
end

function cases.values_that_do_not_fit_raise_errors_naming_the_field()
  local pb = setup()
  fails("field 'id'", pb.encode, "ashen.test.Inner", {id = "abc"})
  fails("field 'id'", pb.encode, "ashen.test.Inner", {id = 1.5})
  fails("field 'd'", pb.encode, "ashen.test.Everything", {d = {}})
  fails("field 'label'", pb.encode, "ashen.test.Inner", {label = {}})
  fails("table expected", pb.encode, "ashen.test.Everything", {inner = 5})
  fails("field 'names'", pb.encode, "ashen.test.Everything", {names = "x"})
  fails("unknown enum 'PINK'", pb.encode, "ashen.test.Everything", {color = "PINK"})
end

function cases.cyclic_tables_and_deep_nesting_are_refused()
  local pb = setup()
  local t = {}
  t.child = t
  fails("nested too deeply", pb.encode, "ashen.test.Everything", t)
  local bytes = ""
  for _ = 1, 200 do bytes = "\146\2" .. string.char(#bytes < 128 and #bytes or 0) .. bytes end
  local deep = ""
  for _ = 1, 150 do deep = require "pbBuffer".pack("v(c)", 274, deep) end -- field 34 (child), wire type 2
  fails("nested too deeply", pb.decode, "ashen.test.Everything", deep)
end

function cases.load_reports_false_and_the_position_for_bad_schemas()
  local pb = require "pb"
  for _, bad in ipairs {"hello world", "\10\5\34", "\10\2\34\0", DESCRIPTOR:sub(1, #DESCRIPTOR - 3), "\255"} do
    local ok, pos = pb.load(bad)
    assert(ok == false and math.type(pos) == "integer" and pos >= 1 and pos <= #bad + 1, tostring(pos))
  end
  assert(pb.type("ashen.test.Inner") == nil, "a failed load adds nothing")
  assert(not pcall(pb.load, {}), "a wrong argument type raises")
end

function cases.names_with_embedded_zeros_stay_distinct()
  -- found by fuzzing pb.load: "a\0b" read as "a" made pb.fields loop for ever
  local pb = require "pb"
  local set = require "pbBuffer".pack("v(v(vsv(vsvvvv)v(vsvvvv)))", 10, 34, 10, "M", 18, 10, "a\0b", 24, 1, 40, 5,
                                       18, 10, "a", 24, 2, 40, 5)
  assert(pb.load(set))
  local names = {}
  for name in pb.fields("M") do names[#names + 1] = name end
  assert(#names == 2 and names[1] == "a\0b" and names[2] == "a")
  local t = pb.decode("M", pb.encode("M", {["a\0b"] = 1, a = 2}))
  assert(t["a\0b"] == 1 and t.a == 2)
end

function cases.decoding_random_bytes_never_crashes()
  local pb = setup()
  math.randomseed(7)
  local base = pb.encode("ashen.test.Everything", {s = "abc", inners = {{id = 1}}, counts = {a = 1}, packed_ints = {1, 2}})
  for _ = 1, 2000 do
    local bytes = {}
    for i = 1, #base do
      local c = base:byte(i)
      if math.random() < 0.1 then c = math.random(0, 255) end
      bytes[i] = string.char(c)
    end
    pcall(pb.decode, "ashen.test.Everything", table.concat(bytes):sub(1, math.random(0, #base)))
  end
end

return cases
