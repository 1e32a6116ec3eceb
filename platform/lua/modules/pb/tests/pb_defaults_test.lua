-- Default values on decoding, by schema syntax and by option.
local cases = {}

local function setup()
  local pb = require "pb"
  assert(pb.load(DESCRIPTOR))
  return pb
end

function cases.proto3_messages_get_their_zero_values()
  local pb = setup()
  local t = pb.decode("ashen.test.Everything", "")
  assert(t.i32 == 0 and t.s == "" and t.b == false and t.d == 0.0 and t.color == "COLOR_NONE")
  assert(t.i64 == 0 and t.by == "")
  assert(type(t.packed_ints) == "table" and #t.packed_ints == 0)
  assert(type(t.counts) == "table")
  assert(t.inner == nil, "sub-messages stay absent")
  assert(pb.decode("ashen.test.Everything").i32 == 0, "no data decodes the empty message")
end

function cases.proto2_messages_get_nothing_by_default()
  local pb = setup()
  local t = pb.decode("ashen.test2.Defaults2", "")
  assert(next(t) == nil)
end

function cases.use_default_values_copies_the_schema_defaults()
  local pb = setup()
  pb.option "use_default_values"
  local t = pb.decode("ashen.test2.Defaults2", pb.encode("ashen.test2.Defaults2", {a = 1}))
  assert(t.a == 1 and t.s == "hello" and t.d == 1.5 and t.b == true and t.kind == "SECOND")
  assert(t.big == -9000000000 and t.raw == "a\1b")
  assert(t.plain_opt == nil, "proto2 fields without a default have none")
end

function cases.use_default_metatable_serves_defaults_through_the_metatable()
  local pb = setup()
  pb.option "use_default_metatable"
  local t = pb.decode("ashen.test2.Defaults2", "")
  assert(rawget(t, "a") == nil and t.a == 42 and t.s == "hello")
  assert(getmetatable(t) == pb.defaults("ashen.test2.Defaults2"))
end

function cases.no_default_values_leaves_proto3_tables_sparse()
  local pb = setup()
  pb.option "no_default_values"
  assert(next(pb.decode("ashen.test.Everything", "")) == nil)
  pb.option "decode_default_array"
  local t = pb.decode("ashen.test.Everything", "")
  assert(type(t.names) == "table" and t.i32 == nil)
end

function cases.decode_default_message_fills_absent_sub_messages()
  local pb = setup()
  pb.option "decode_default_message"
  local t = pb.decode("ashen.test.Everything", "")
  assert(t.inner.id == 0 and t.inner.label == "")
  -- a type that contains itself is filled one level deep, not endlessly
  assert(type(t.child) == "table" and t.child.child == nil)
  assert(t.item == nil, "oneof members stay absent")
end

function cases.defaults_table_is_cached_and_its_own_index()
  local pb = setup()
  local d = pb.defaults("ashen.test2.Defaults2")
  assert(d == pb.defaults("ashen.test2.Defaults2") and d.__index == d)
  assert(d.a == 42 and d.kind == "SECOND")
  local mine = {a = 7}
  assert(pb.defaults("ashen.test2.Defaults2", mine) == d)
  pb.option "use_default_values"
  assert(pb.decode("ashen.test2.Defaults2", "").a == 7)
  assert(not pcall(pb.defaults, "no.Such"))
end

function cases.array_and_map_metatables_are_settable()
  local pb = setup()
  local arrays, maps = {}, {}
  assert(type(pb.defaults("*array", arrays)) == "table", "the default metatable exists from the start")
  pb.defaults("*map", maps)
  assert(pb.defaults("*array") == arrays)
  local t = pb.decode("ashen.test.Everything", pb.encode("ashen.test.Everything", {names = {"a"}, counts = {x = 1}}))
  assert(getmetatable(t.names) == arrays and getmetatable(t.counts) == maps)
  assert(getmetatable(t.inners) == arrays)
end

function cases.map_entries_without_key_or_value_get_zero_values()
  local pb = setup()
  -- counts = { [""] = 0 } written as an empty entry; by_id entry with a key only
  local t = pb.decode("ashen.test.Everything", "\202\1\0\210\1\2\8\5")
  assert(t.counts[""] == 0)
  assert(type(t.by_id[5]) == "table" and t.by_id[5].id == 0)
end

return cases
