-- The value mapping between Lua and SQLite: 64-bit integers, doubles, text and blobs with
-- embedded zeros, booleans, NULL.
local sqlite3 = require("sqlite")

local function roundtrip(db, value, bindBlob)
  local stmt = db:prepare("SELECT ?, typeof(?1)")
  if bindBlob then stmt:bind_blob(1, value) else stmt:bind(1, value) end
  eq(stmt:step(), sqlite3.ROW)
  local back, kind = stmt:get_value(0), stmt:get_value(1)
  stmt:finalize()
  return back, kind
end

case("values keep their type and bits", function()
  local db = sqlite3.open_memory()
  local cases = {
    {"max integer", math.maxinteger, math.maxinteger, "integer"},
    {"min integer", math.mininteger, math.mininteger, "integer"},
    {"beyond 32 bits", 1 << 40, 1 << 40, "integer"},
    {"float", 0.1, 0.1, "real"},
    {"integral float", 3.0, 3.0, "real"},
    {"text", "héllo", "héllo", "text"},
    {"text with zero", "a\0b", "a\0b", "text"},
    {"empty text", "", "", "text"},
    {"true", true, 1, "integer"},
    {"false", false, 0, "integer"},
    {"nil", nil, nil, "null"},
  }
  for _, c in ipairs(cases) do
    local back, kind = roundtrip(db, c[2])
    eq(kind, c[4], c[1] .. " type")
    eq(back, c[3], c[1])
    eq(math.type(back), math.type(c[3]), c[1] .. " number subtype")
  end
  local bytes = "\0\1\2\255"
  local back, kind = roundtrip(db, bytes, true)
  eq(kind, "blob"); eq(back, bytes)
  back, kind = roundtrip(db, "", true)
  eq(kind, "blob"); eq(back, "", "an empty blob reads as an empty string")
  db:close()
end)

case("stored values come back through every getter", function()
  local db = sqlite3.open_memory()
  db:exec("CREATE TABLE v(i INTEGER, r REAL, t TEXT, b BLOB, n)")
  local insert = db:prepare("INSERT INTO v VALUES (?, ?, ?, ?, ?)")
  insert:bind(1, 9007199254740993)
  insert:bind(2, -1.5)
  insert:bind(3, "text")
  insert:bind_blob(4, "\0blob")
  insert:bind(5, nil)
  eq(insert:step(), sqlite3.DONE)
  insert:finalize()

  local stmt = db:prepare("SELECT i, r, t, b, n FROM v")
  eq(stmt:step(), sqlite3.ROW)
  local row = stmt:get_values()
  eq(row[1], 9007199254740993); eq(row[2], -1.5); eq(row[3], "text"); eq(row[4], "\0blob")
  eq(row[5], nil)
  local named = stmt:get_named_values()
  eq(named.i, 9007199254740993); eq(named.b, "\0blob")
  local i, r, t, b, n = stmt:get_uvalues()
  eq(i, 9007199254740993); eq(r, -1.5); eq(t, "text"); eq(b, "\0blob"); eq(n, nil)
  eq(select("#", stmt:get_uvalues()), 5)
  eq(stmt:idata()[3], "text")
  eq(stmt:data().t, "text")
  stmt:finalize()
  db:close()
end)

case("column names and declared types", function()
  local db = sqlite3.open_memory()
  db:exec("CREATE TABLE v(id INTEGER, label VARCHAR(10))")
  local stmt = db:prepare("SELECT id, label, 1 + 1 AS two FROM v")
  eq(stmt:columns(), 3)
  local names, types = stmt:get_names(), stmt:get_types()
  eq(names[1], "id"); eq(names[3], "two")
  eq(types[1], "INTEGER"); eq(types[2], "VARCHAR(10)"); eq(types[3], nil)
  eq(stmt:inames()[2], "label"); eq(stmt:itypes()[1], "INTEGER")
  local a, b, c = stmt:get_unames()
  eq(a, "id"); eq(b, "label"); eq(c, "two")
  local ta, tb = stmt:get_utypes()
  eq(ta, "INTEGER"); eq(tb, "VARCHAR(10)")
  eq(stmt:get_named_types().label, "VARCHAR(10)")
  eq(stmt:type().id, "INTEGER")
  eq(stmt:get_name(1), "label")
  eq(stmt:get_type(0), "INTEGER")
  eq(stmt:get_type(2), nil)
  stmt:finalize()
  db:close()
end)

case("exec hands rows over as strings in one reused table", function()
  local db = sqlite3.open_memory()
  db:exec("CREATE TABLE v(i, r, t); INSERT INTO v VALUES (1, 2.5, 'x'), (NULL, 3, 'y')")
  local rows, tables = {}, {}
  local code = db:exec("SELECT i, r, t FROM v ORDER BY rowid", function(udata, ncols, values, names)
    eq(udata, "token")
    eq(ncols, 3)
    eq(names[1], "i"); eq(names[3], "t")
    rows[#rows + 1] = {values[1], values[2], values[3]}
    tables[values] = true
    return 0
  end, "token")
  eq(code, sqlite3.OK)
  eq(rows[1][1], "1"); eq(rows[1][2], "2.5"); eq(rows[1][3], "x")
  eq(rows[2][1], nil); eq(rows[2][2], "3")
  local distinct = 0
  for _ in pairs(tables) do distinct = distinct + 1 end
  eq(distinct, 1, "the values table is reused")
  db:close()
end)

case("exec stops unless the callback returns the number 0", function()
  local db = sqlite3.open_memory()
  db:exec("CREATE TABLE v(i); INSERT INTO v VALUES (1), (2), (3)")
  local cases = {
    {"no value", function() end},
    {"a true value", function() return true end},
    {"another number", function() return 1 end},
    {"the string 0", function() return "0" end},
    {"an error", function() error("stop here") end},
  }
  for _, c in ipairs(cases) do
    local calls = 0
    local code = db:exec("SELECT i FROM v", function() calls = calls + 1; return c[2]() end)
    eq(code, sqlite3.ABORT, c[1])
    eq(calls, 1, c[1] .. " calls")
  end
  db:close()
end)
