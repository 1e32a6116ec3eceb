-- Messages deep and long enough to outgrow the Lua stack's spare room, hooks on every element,
-- and schemas and states that change between calls or during one, which type lookups follow.
local cases = {}

local function setup()
  local pb = require "pb"
  assert(pb.load(DESCRIPTOR))
  return pb
end

local function fillLevel(t, level, withContainers)
  t.i32, t.s = level, "level" .. level
  if withContainers then t.packed_ints, t.inners, t.counts = {level, -level}, {{id = level}}, {k = level} end
end

local function checkLevel(t, level, withContainers)
  if t.i32 ~= level or t.s ~= "level" .. level then return false end
  return not withContainers or (t.packed_ints[2] == -level and t.inners[1].id == level and t.counts.k == level)
end

function cases.deep_nesting_within_the_limit_round_trips()
  local pb = setup()
  -- Everything has too many fields to be read in field order unless encode_order asks.
  for _, option in ipairs {"no_encode_order", "encode_order"} do
    for _, withContainers in ipairs {false, true} do
      pb.option(option)
      local root = {}
      local t = root
      for level = 1, 95 do
        fillLevel(t, level, withContainers)
        t.child = {}
        t = t.child
      end
      t = pb.decode("ashen.test.Everything", pb.encode("ashen.test.Everything", root))
      local levels = 0
      while t.child do
        levels = levels + 1
        assert(checkLevel(t, levels, withContainers), option)
        t = t.child
      end
      assert(levels == 95, option .. ": " .. levels)
    end
  end
end

function cases.long_arrays_and_maps_round_trip()
  local pb = setup()
  local t = {packed_ints = {}, names = {}, inners = {}, colors = {}, counts = {}, by_id = {}}
  local count = 5000
  for i = 1, count do
    t.packed_ints[i], t.names[i], t.inners[i] = i, "n" .. i, {id = i, label = "l" .. i}
    t.colors[i], t.counts["k" .. i], t.by_id[i] = i % 2 == 0 and "RED" or "GREEN", i, {id = -i}
  end
  local d = pb.decode("ashen.test.Everything", pb.encode("ashen.test.Everything", t))
  assert(#d.packed_ints == count and #d.names == count and #d.inners == count and #d.colors == count)
  for i = 1, count do
    assert(d.packed_ints[i] == i and d.names[i] == "n" .. i and d.inners[i].id == i and d.inners[i].label == "l" .. i)
    assert(d.colors[i] == (i % 2 == 0 and "RED" or "GREEN") and d.counts["k" .. i] == i and d.by_id[i].id == -i)
  end
end

function cases.hooks_on_every_element_of_long_arrays_and_maps()
  local pb = setup()
  pb.option "enable_enchooks"
  pb.option "enable_hooks"
  pb.encode_hook("ashen.test.Inner", function(v) if type(v) == "number" then return {id = v} end end)
  pb.encode_hook("ashen.test.Color", function(v) if v == "odd" then return "GREEN" end end)
  pb.hook("ashen.test.Inner", function(t) return t.id end)
  pb.hook("ashen.test.Color", function(v) if v == "GREEN" then return "odd" end end)
  local t = {inners = {}, colors = {}, by_id = {}}
  local count = 3000
  for i = 1, count do t.inners[i], t.colors[i], t.by_id[i] = i, i % 2 == 1 and "odd" or "RED", i end
  local d = pb.decode("ashen.test.Everything", pb.encode("ashen.test.Everything", t))
  for i = 1, count do
    assert(d.inners[i] == i and d.colors[i] == (i % 2 == 1 and "odd" or "RED") and d.by_id[i] == i, i)
  end
end

function cases.type_lookups_follow_clears_loads_and_states()
  local pb = setup()
  local unsafe = require "pb.unsafe"
  local name = "ashen.test.Inner"
  local steps = {
    {"loaded", function() end, "\8\1"},
    {"type cleared", function() pb.clear(name) end, nil},
    {"loaded again", function() assert(pb.load(DESCRIPTOR)) end, "\8\1"},
    {"field cleared", function() pb.clear(name, "id") end, "\18\1x"},
    {"fresh state", function() assert(pb.load(DESCRIPTOR)); pb.state(nil) end, nil},
    {"global schema", function() assert(unsafe.use("global")) end, "\8\1"},
    {"local schema", function() unsafe.use("local") end, nil},
  }
  for _, step in ipairs(steps) do
    local what, change, expected = step[1], step[2], step[3]
    change()
    local ok, bytes = pcall(pb.encode, name, {id = 1, label = "x"})
    if expected == nil then
      assert(not ok and bytes:find("type not found", 1, true), what .. ": " .. tostring(bytes))
    else
      assert(ok and bytes:sub(1, #expected) == expected, what .. ": " .. pb.tohex(tostring(bytes)))
    end
  end
end

function cases.type_lookups_go_by_the_name_not_by_the_string()
  -- Names built afresh and collected at once, so that a new name may take an old one's memory
  -- (with the leading dot: no constant of this file keeps these strings alive).
  local pb = setup()
  local names, expected = ".ashen.test.Inner|.ashen.test.Everything", {"\8\5", "\40\5"}
  local function encodeAs(which)  -- the name dies with the call
    return pb.encode(which == 1 and names:sub(1, 17) or names:sub(19), {id = 5, i32 = 5})
  end
  for i = 1, 300 do
    local which = i % 3 == 0 and 1 or 2
    assert(encodeAs(which) == expected[which], which)
    collectgarbage()
  end
end

function cases.a_hook_that_clears_the_schema_finishes_its_call()
  local pb = setup()
  local bytes = pb.encode("ashen.test.Everything", {inner = {id = 7}, inners = {{id = 8}}, s = "kept"})
  pb.option "enable_hooks"
  pb.hook("ashen.test.Inner", function(t) pb.clear() return t end)
  local t = pb.decode("ashen.test.Everything", bytes)
  assert(t.inner.id == 7 and t.inners[1].id == 8 and t.s == "kept")
  assert(not pcall(pb.decode, "ashen.test.Everything", bytes), "the types are gone afterwards")
end

function cases.metatables_of_tables_are_passed_by()
  local pb = setup()
  local from = setmetatable({}, {__index = {id = 9}})
  assert(pb.encode("ashen.test.Inner", from) == "", "encoding reads fields raw")
  local writes = 0
  local into = setmetatable({}, {
    __newindex = function(t, k, v) writes = writes + 1 rawset(t, k, v) end,
    __index = function() return {id = 0} end,
  })
  local bytes = pb.encode("ashen.test.Everything", {i32 = 3, inner = {id = 1}, packed_ints = {1}})
  pb.decode("ashen.test.Everything", bytes, into)
  assert(writes == 0, "decoding writes fields raw")
  assert(rawget(into, "i32") == 3 and rawget(into, "inner").id == 1 and #rawget(into, "packed_ints") == 1)
end

function cases.every_module_finds_the_one_current_state()
  -- pb.conv makes the state here before pb is loaded; pb then changes and replaces it.
  local conv = require "pb.conv"
  assert(conv.decode_sint64(9999999999) == -5000000000)
  local pb = require "pb"
  pb.option "int64_as_string"
  assert(conv.decode_sint64(9999999999) == "#-5000000000")
  local first = pb.state(nil)
  assert(conv.decode_sint64(9999999999) == -5000000000, "a fresh state has the default options")
  pb.state(first)
  assert(conv.decode_sint64(9999999999) == "#-5000000000")
end

return cases
