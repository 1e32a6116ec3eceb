-- Binding by position and by name; values always go through bind calls, never into SQL text.
local sqlite3 = require("sqlite")

local function one(stmt)
  eq(stmt:step(), sqlite3.ROW)
  local values = stmt:get_values()
  stmt:reset()
  return values
end

case("parameter names keep their prefix; ? has none", function()
  local db = sqlite3.open_memory()
  local stmt = db:prepare("SELECT ?, :x, $y, @z, ?7")
  eq(stmt:bind_parameter_count(), 7)
  local names = {[1] = nil, [2] = ":x", [3] = "$y", [4] = "@z", [7] = "?7"}
  for i = 1, 7 do eq(stmt:bind_parameter_name(i), names[i], "name " .. i) end
  stmt:finalize()
  db:close()
end)

case("bind_names reads :name and $name by name, @name and ? by position", function()
  local db = sqlite3.open_memory()
  local cases = {
    {"SELECT :x", {x = 10}, {10}},
    {"SELECT $x", {x = "dollar"}, {"dollar"}},
    {"SELECT @x", {"first", x = "ignored"}, {"first"}},
    {"SELECT ?, ?", {1, 2}, {1, 2}},
    {"SELECT :a, ?, $b", {a = "A", [2] = "second", b = "B"}, {"A", "second", "B"}},
    {"SELECT :missing", {}, {nil}},
  }
  for _, c in ipairs(cases) do
    local stmt = db:prepare(c[1])
    eq(stmt:bind_names(c[2]), sqlite3.OK, c[1])
    local values = one(stmt)
    for i = 1, stmt:columns() do eq(values[i], c[3][i], c[1] .. " column " .. i) end
    stmt:finalize()
  end
  db:close()
end)

case("bind by position, bind_values and rebinding after reset", function()
  local db = sqlite3.open_memory()
  local stmt = db:prepare("SELECT ?, ?, ?")
  eq(stmt:bind(1, 1), sqlite3.OK)
  eq(stmt:bind(2), sqlite3.OK, "a missing value binds NULL")
  eq(stmt:bind(3, true), sqlite3.OK)
  local values = one(stmt)
  eq(values[1], 1); eq(values[2], nil); eq(values[3], 1)
  eq(stmt:bind_values("a", false, 2.5), sqlite3.OK)
  values = one(stmt)
  eq(values[1], "a"); eq(values[2], 0); eq(values[3], 2.5)
  stmt:finalize()
  db:close()
end)

case("bound text never becomes SQL", function()
  local db = sqlite3.open_memory()
  db:exec("CREATE TABLE t(name TEXT)")
  local hostile = "x'); DROP TABLE t; --"
  for _ in db:rows("INSERT INTO t VALUES (?)", hostile) do end
  local stmt = db:prepare("INSERT INTO t VALUES (:name)")
  stmt:bind_names({name = hostile})
  eq(stmt:step(), sqlite3.DONE)
  stmt:finalize()
  local count = 0
  for name in db:urows("SELECT name FROM t") do
    eq(name, hostile)
    count = count + 1
  end
  eq(count, 2)
  db:close()
end)

case("binding to a running statement is refused with MISUSE", function()
  local db = sqlite3.open_memory()
  local stmt = db:prepare("SELECT ? UNION ALL SELECT 2")
  eq(stmt:step(), sqlite3.ROW)
  eq(stmt:bind(1, 5), sqlite3.MISUSE)
  stmt:finalize()
  db:close()
end)
