-- Behaviour the game scripts rely on, beyond the documented calls. Each row is a name, a Lua chunk
-- and what the chunk returns (all of its results, in order) or raises(text) for the error it must
-- raise. Chunks run with pb (the test schema loaded), buffer, slice and conv at hand.
local function raises(text) return {raises = text} end

-- Positions of a message's fields among pb.unpack's results.
local UNPACK_POSITIONS = [[
  local function positions(type)
    local at, i = {}, 0
    for name in pb.fields(type) do i = i + 1; at[name] = i end
    return at
  end
]]

local rows = {
  -- Option round trips change nothing but what the options say.
  {"enum_zero_keeps_its_name_after_enum_as_value_and_back", [[
    local bytes = pb.encode("ashen.test.Everything", {colors = {0, 1}})
    pb.decode("ashen.test.Everything", bytes)
    pb.option "enum_as_value"
    pb.option "enum_as_name"
    local t = pb.decode("ashen.test.Everything", bytes)
    return t.colors[1], t.colors[2], t.color, pb.defaults("ashen.test.Everything").color
  ]], {"COLOR_NONE", "RED", "COLOR_NONE", "COLOR_NONE"}},
  {"int64_options_round_trip_leaves_enums_and_defaults_alone", [[
    local bytes = pb.encode("ashen.test.Everything", {colors = {0}, i64 = -5000000000})
    pb.decode("ashen.test.Everything", bytes)
    pb.option "int64_as_string"
    local big = pb.defaults("ashen.test2.Defaults2").big
    pb.option "int64_as_number"
    local t = pb.decode("ashen.test.Everything", bytes)
    return big, pb.defaults("ashen.test2.Defaults2").big, t.colors[1], t.i64
  ]], {"#-9000000000", -9000000000, "COLOR_NONE", -5000000000}},

  -- slice.unpack raises on bad data; only the plain end gives nil.
  {"slice_unpack_raises_on_a_truncated_varint", [[return slice.unpack("\128", "v")]],
   raises("invalid varint value at offset 1")},
  {"slice_unpack_raises_on_a_varint_over_ten_bytes", [[return slice.unpack(("\255"):rep(11) .. "\1", "v")]],
   raises("invalid varint value at offset 1")},
  {"slice_unpack_raises_on_a_short_fixed32", [[return slice.unpack("\1\2", "d")]],
   raises("invalid fixed32 value at offset 1")},
  {"slice_unpack_raises_on_a_short_fixed64", [[return slice.unpack("\1\2", "F")]],
   raises("invalid fixed64 value at offset 1")},
  {"slice_unpack_raises_on_bytes_past_the_end", [[return slice.unpack("\5ab", "s")]],
   raises("invalid bytes value at offset 1")},
  {"slice_unpack_raises_on_short_raw_bytes", [[return slice.unpack("ab", "c", 3)]],
   raises("invalid bytes value at offset 1")},
  {"slice_method_unpack_counts_the_offset_from_the_data_start", [[
    local s = slice.new("\8\1\8\128")
    s:unpack("vv")
    return s:unpack("vv")
  ]], raises("invalid varint value at offset 4")},
  {"slice_unpack_gives_nil_at_the_plain_end", [[
    local s = slice.new("\8")
    return select("#", s:unpack("vv")), s:unpack("v"), slice.unpack("", "s"), slice.unpack("\1", "vc", 1)
  ]], {2, nil, nil, 1, nil}},

  -- b:pack("#", pos) counts pos from 0.
  {"pack_length_at_the_start_of_an_empty_buffer", [[
    local b = buffer.new()
    local pos = #b
    b:pack("vs", 1, "ab")
    return b:pack("#", pos):result()
  ]], {"\4\1\2ab"}},
  {"pack_length_after_existing_content", [[
    local b = buffer.new("\10")
    local pos = #b
    b:pack("v", 300)
    b:pack("#", pos)
    return b:tohex(), buffer.pack("vv#", 1, 2, 2)
  ]], {"0A 02 AC 02", "\1\2\0"}},
  {"pack_length_past_the_end_raises", [[return buffer.new("x"):pack("#", 2)]], raises("out of range")},
  {"pack_length_before_the_start_raises", [[return buffer.new("x"):pack("#", -1)]], raises("out of range")},

  -- s:leave() never goes below level 1; leaving more levels than exist raises.
  {"slice_leave_at_the_base_level_stays_there", [[
    local s = slice.new("\1")
    local left, level = s:leave()
    return left == s, level, s:unpack("v")
  ]], {true, 1, 1}},
  {"slice_leave_by_its_own_level_returns_to_level_one", [[
    local s = slice.new(buffer.pack("(v(v))v", 1, 2, 3))
    s:enter()
    s:unpack("v")
    s:enter()
    local left, level = s:leave(s:level())
    return left == s, level, s:unpack("v")
  ]], {true, 1, 3}},
  {"slice_leave_beyond_the_levels_raises", [[
    local s = slice.new(buffer.pack("(v)", 1))
    s:enter()
    return s:leave(3)
  ]], raises("level out of range")},
  {"slice_leave_two_at_the_base_level_raises", [[return slice.new("\1"):leave(2)]], raises("level out of range")},

  -- Extensions survive the load order.
  {"extension_loaded_before_its_extendee", [[
    assert(pb.load(EXTENSION_DESCRIPTOR))
    assert(pb.load(EXTENDEE_DESCRIPTOR))
    local t = pb.decode("ashen.ext.Base", pb.encode("ashen.ext.Base", {id = 1, note = "n"}))
    return t.id, t.note, pb.field("ashen.ext.Base", "note")
  ]], {1, "n", "note", 100, "string", nil, "optional"}},
  {"extension_survives_a_reloaded_extendee", [[
    assert(pb.load(EXTENDEE_DESCRIPTOR))
    assert(pb.load(EXTENSION_DESCRIPTOR))
    assert(pb.load(EXTENSION_DESCRIPTOR))
    assert(pb.load(EXTENDEE_DESCRIPTOR))
    local names = {}
    for name in pb.fields("ashen.ext.Base") do names[#names + 1] = name end
    return table.concat(names, ","), pb.decode("ashen.ext.Base", pb.encode("ashen.ext.Base", {note = "kept"})).note
  ]], {"id,levels,children,counts,note", "kept"}},
  {"cleared_extension_stays_cleared_when_the_extendee_reloads", [[
    assert(pb.load(EXTENDEE_DESCRIPTOR))
    assert(pb.load(EXTENSION_DESCRIPTOR))
    pb.clear("ashen.ext.Base", "note")
    assert(pb.load(EXTENDEE_DESCRIPTOR))
    local cleared = pb.field("ashen.ext.Base", "note")
    assert(pb.load(EXTENSION_DESCRIPTOR))
    return cleared, (pb.field("ashen.ext.Base", "note"))
  ]], {nil, "note"}},
  {"cleared_extendee_forgets_its_extensions", [[
    assert(pb.load(EXTENDEE_DESCRIPTOR))
    assert(pb.load(EXTENSION_DESCRIPTOR))
    pb.clear("ashen.ext.Base")
    assert(pb.load(EXTENDEE_DESCRIPTOR))
    return pb.field("ashen.ext.Base", "note"), (pb.field("ashen.ext.Base", "id"))
  ]], {nil, "id"}},

  -- Enums: field iteration and aliases.
  {"fields_of_an_enum_iterate_its_values", [[
    local values = {}
    for name, number in pb.fields("ashen.test.Color") do values[#values + 1] = name .. "=" .. number end
    return table.concat(values, ",")
  ]], {"COLOR_NONE=0,RED=1,GREEN=2,DEEP=-3"}},
  {"aliased_enum_number_decodes_to_the_last_name", [[
    assert(pb.load(EXTENDEE_DESCRIPTOR))
    local bytes = pb.encode("ashen.ext.Base", {levels = {"ONE", "FIRST", 0}})
    local t = pb.decode("ashen.ext.Base", bytes)
    return pb.tohex(bytes), t.levels[1], t.levels[2], t.levels[3], pb.enum("ashen.ext.Level", 1)
  ]], {"10 01 10 01 10 00", "FIRST", "FIRST", "LOW", "FIRST"}},

  -- int64_as_* shape the 64-bit results of pb.conv and slice.unpack.
  {"int64_as_string_shapes_conv_results", [[
    pb.option "int64_as_string"
    local zigzag = conv.encode_sint64(-5000000000)
    return zigzag, conv.decode_sint64(zigzag), conv.encode_sint64(-1), conv.encode_double(1.0),
           conv.encode_int32(-1)
  ]], {"#9999999999", "#-5000000000", 1, "#4607182418800017408", -1}},
  {"int64_as_hexstring_shapes_slice_64bit_letters", [[
    pb.option "int64_as_hexstring"
    local big = -5000000000
    local bytes = buffer.pack("IUJXYvq", big, -1, big, 1 << 40, big, -1, -1)
    return slice.unpack(bytes, "IUJXYvq")
  ]], {"#-0x12a05f200", "#0xffffffffffffffff", "#-0x12a05f200", "#0x10000000000", "#-0x12a05f200", -1, -1}},
  {"int64_as_number_keeps_slice_and_conv_integers", [[
    return slice.unpack(buffer.pack("U", -1), "U"), conv.encode_sint64(-5000000000)
  ]], {-1, 9999999999}},

  -- The array and map metatables always exist and are given to decoded arrays and maps.
  {"array_and_map_metatables_exist_from_the_start", [[
    local arrays, maps = pb.defaults("*array"), pb.defaults("*map")
    local t = pb.decode("ashen.test.Everything", pb.encode("ashen.test.Everything", {names = {"a"}, counts = {x = 1}}))
    return type(arrays), type(maps), pb.defaults("*arr") == arrays, getmetatable(t.names) == arrays,
           getmetatable(t.counts) == maps, getmetatable(t.inners) == arrays
  ]], {"table", "table", true, true, true, true}},
  {"array_metatable_reset_to_nil_gives_a_fresh_one", [[
    local mine = {}
    pb.defaults("*arr", mine)
    local previous = pb.defaults("*array", nil)
    local now = pb.defaults("*array")
    return previous == mine, type(now), now ~= mine
  ]], {true, "table", true}},
  {"array_metatable_set_by_a_script_reaches_decoded_arrays", [[
    pb.defaults("*array").__index = {first = function(a) return a[1] end}
    local t = pb.decode("ashen.test.Everything", pb.encode("ashen.test.Everything", {names = {"a", "b"}}))
    return t.names:first()
  ]], {"a"}},

  -- pb.unpack: defaults of unset typed containers, and no hook on the top-level type.
  {"unpack_gives_element_defaults_for_unset_typed_containers", [[
    assert(pb.load(EXTENDEE_DESCRIPTOR))
    local id, levels, children, counts = pb.unpack("ashen.ext.Base", "")
    return id, levels, children == pb.defaults("ashen.ext.Base"),
           counts == pb.defaults("ashen.ext.Base.CountsEntry")
  ]], {nil, nil, true, true}},
  {"unpack_gives_decoded_containers_when_set", UNPACK_POSITIONS .. [[
    local at = positions("ashen.test.Everything")
    local bytes = pb.encode("ashen.test.Everything", {inners = {{id = 4}}, names = {}})
    local values = table.pack(pb.unpack("ashen.test.Everything", bytes))
    return values[at.inners][1].id, type(values[at.names]), #values[at.names],
           values[at.by_id] == pb.defaults("ashen.test.Everything.ByIdEntry")
  ]], {4, "table", 0, true}},
  {"unpack_runs_hooks_of_nested_types_only", UNPACK_POSITIONS .. [[
    pb.option "enable_hooks"
    pb.hook("ashen.test.Inner", function() return "hooked" end)
    local at = positions("ashen.test.Everything")
    local inner = select(at.inner, pb.unpack("ashen.test.Everything", pb.encode("ashen.test.Everything", {inner = {id = 1}})))
    local id, label = pb.unpack("ashen.test.Inner", pb.encode("ashen.test.Inner", {id = 3}))
    return inner, id, label, pb.decode("ashen.test.Inner", "")
  ]], {"hooked", 3, "", "hooked"}},

  -- use_default_metatable puts empty arrays into proto3 messages.
  {"use_default_metatable_fills_proto3_arrays", [[
    pb.option "use_default_metatable"
    local t = pb.decode("ashen.test.Everything", "")
    local t2 = pb.decode("ashen.test2.Defaults2", "")
    return type(rawget(t, "names")), type(rawget(t, "counts")), rawget(t, "i32"), t.i32, rawget(t2, "plain")
  ]], {"table", "table", nil, 0, nil}},

  {"clear_of_an_unknown_type_does_nothing", [[
    return select("#", pb.clear("no.Such")), select("#", pb.clear("no.Such", "field")), pb.type("ashen.test.Inner")
  ]], {0, 0, ".ashen.test.Inner", "Inner", "message"}},

  -- pb.typefmt between type names, wire type names and format letters.
  {"typefmt_maps_letters_to_type_names", [[
    local out = {}
    for _, letter in ipairs {"t", "g", "S", "s", "v", "i", "F"} do out[#out + 1] = (pb.typefmt(letter)) end
    return table.concat(out, ","), select(2, pb.typefmt("t")), select(2, pb.typefmt("S"))
  ]], {"string,group,message,bytes,enum,int32,double", 9, 11}},
  {"typefmt_maps_type_and_wire_names_to_letters", [[
    local out = {}
    for _, name in ipairs {"string", "bytes", "message", "group", "varint", "64bit", "32bit", "sint64", "enum"} do
      out[#out + 1] = (pb.typefmt(name))
    end
    return table.concat(out, ",")
  ]], {"t,s,S,g,v,q,d,J,v"}},
  {"typefmt_of_a_loaded_message_type", [[
    return pb.typefmt("ashen.test.Inner"), (pb.typefmt(".ashen.test.Everything")),
           select(2, pb.typefmt("ashen.test.Inner")), pb.typefmt("nonsense")
  ]], {"message", "message", 11, "!", -1}},

  -- Where ours is sounder than the library's way.
  {"message_field_of_a_type_not_loaded_raises_on_encode", [[
    pb.clear("ashen.test.Inner")
    return pb.encode("ashen.test.Everything", {inner = {id = 1}})
  ]], raises("type '.ashen.test.Inner' of field 'inner' is not loaded")},
  {"message_field_of_a_type_not_loaded_raises_on_decode", [[
    pb.clear("ashen.test.Inner")
    return pb.decode("ashen.test.Everything", "\162\1\2\8\1")
  ]], raises("type '.ashen.test.Inner' of field 'inner' is not loaded")},
  {"descriptor_field_without_type_or_type_name_fails_the_load", [[
    pb.clear()
    local set = buffer.pack("v(v(vsv(vsvv)))", 10, 34, 10, "M", 18, 10, "x", 24, 1)
    local ok = pb.load(set)
    return ok, pb.type("M")
  ]], {false, nil}},
  {"touserdata_of_a_number_raises", [[return require "pb.unsafe".touserdata(5)]],
   raises("string/buffer/slice expected, got number")},
  {"numbers_for_string_fields_become_text", [[
    return pb.decode("ashen.test.Inner", pb.encode("ashen.test.Inner", {label = 12})).label
  ]], {"12"}},

  -- Map keys converted to the key type never give one key two entries.
  {"map_key_converted_to_text_may_stand_alone", [[
    local t = pb.decode("ashen.test.Everything", pb.encode("ashen.test.Everything", {counts = {[1] = 5, a = 6}}))
    return t.counts["1"], t.counts.a
  ]], {5, 6}},
  {"map_key_converted_to_text_that_is_also_given_as_text_raises", [[
    return pb.encode("ashen.test.Everything", {counts = {[1] = 5, ["1"] = 6}})
  ]], raises("two entries for one key in map field 'counts'")},
  {"map_key_converted_to_an_integer_that_is_also_given_raises", [[
    return pb.encode("ashen.test.Everything", {by_id = {[5] = {id = 1}, ["5"] = {id = 2}}})
  ]], raises("two entries for one key in map field 'by_id'")},
  {"map_keys_both_converted_to_one_integer_raise", [[
    return pb.encode("ashen.test.Everything", {by_id = {["0x5"] = {id = 1}, ["5"] = {id = 2}}})
  ]], raises("two entries for one key in map field 'by_id'")},

  -- The library's wording, where scripts may match it.
  {"unknown_type_wording", [[return pb.decode("no.Such", "")]], raises("type not found")},
  {"unknown_type_wording_of_encode", [[return pb.encode("no.Such", {})]], raises("type not found")},
  {"missing_table_wording_of_encode", [[return pb.encode("ashen.test.Inner")]],
   raises("bad argument #2 to 'encode' (table expected, got no value)")},
  {"unbalanced_open_parenthesis_wording", [[return buffer.pack("(v", 1)]], raises("unmatch '(' in format")},
  {"decode_error_wording_and_offset", [[return pb.decode("ashen.test.Inner", "\8\1\8\128")]],
   raises("invalid varint value at offset 4")},
  {"decode_bytes_error_wording", [[return pb.decode("ashen.test.Inner", "\18\5abc")]],
   raises("invalid bytes value at offset 2")},
}

local function same(a, b)
  if type(a) ~= "table" or type(b) ~= "table" then return a == b end
  for k, v in pairs(a) do if not same(v, b[k]) then return false end end
  for k in pairs(b) do if a[k] == nil then return false end end
  return true
end

local function show(values, n)
  local out = {}
  for i = 1, n do out[i] = tostring(values[i]) end
  return "{" .. table.concat(out, ", ") .. "}"
end

local function environment()
  local pb = require "pb"
  assert(pb.load(DESCRIPTOR))
  return setmetatable({pb = pb, buffer = require "pbBuffer", slice = require "pb.slice", conv = require "pb.conv"},
                      {__index = _G})
end

local function check(name, chunk, expected)
  local f = assert(load(chunk, "=" .. name, "t", environment()))
  local results = table.pack(pcall(f))
  local ok, err = results[1], results[2]
  if expected.raises then
    assert(not ok, "no error, expected: " .. expected.raises)
    assert(tostring(err):find(expected.raises, 1, true), "error: " .. tostring(err))
    return
  end
  assert(ok, tostring(err))
  local n = math.max(results.n - 1, #expected)
  for i = 1, n do
    assert(same(results[i + 1], expected[i]), "result " .. i .. ": " .. show(table.move(results, 2, n + 1, 1, {}), n))
  end
end

local cases = {}
for _, row in ipairs(rows) do
  local name, chunk, expected = row[1], row[2], row[3]
  assert(cases[name] == nil, "two rows named " .. name)
  cases[name] = function() check(name, chunk, expected) end
end
return cases
