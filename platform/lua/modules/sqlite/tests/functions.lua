-- SQL functions, aggregates and collations written in Lua.
local sqlite3 = require("sqlite")

local function scalar(db, sql, ...)
  for value in db:urows(sql, ...) do return value end
end

case("a scalar function sets its result through the context", function()
  local db = sqlite3.open_memory()
  eq(db:create_function("plus", 2, function(ctx, a, b) ctx:result(a + b) end), true)
  eq(db:create_function("label", -1, function(ctx, ...)
    ctx:result_text(ctx:user_data() .. select("#", ...))
  end, "args:"), true)
  eq(scalar(db, "SELECT plus(2, 3)"), 5)
  eq(math.type(scalar(db, "SELECT plus(2, 3)")), "integer")
  eq(scalar(db, "SELECT plus(0.5, 1)"), 1.5)
  eq(scalar(db, "SELECT label(1, 2, 3)"), "args:3")
  eq(db:create_function("bad", 2000, function() end), false, "SQLite refuses 2000 arguments")
  db:close()
end)

case("each result setter", function()
  local db = sqlite3.open_memory()
  local cases = {
    {"result nil", function(ctx) ctx:result(nil) end, nil, "null"},
    {"result string", function(ctx) ctx:result("s") end, "s", "text"},
    {"result big integer", function(ctx) ctx:result(1 << 50) end, 1 << 50, "integer"},
    {"result_null", function(ctx) ctx:result_null() end, nil, "null"},
    {"result_number", function(ctx) ctx:result_number(7) end, 7.0, "real"},
    {"result_double", function(ctx) ctx:result_double(0.25) end, 0.25, "real"},
    {"result_int truncates to 32 bits", function(ctx) ctx:result_int((1 << 32) + 5) end, 5, "integer"},
    {"result_text", function(ctx) ctx:result_text("t\0t") end, "t\0t", "text"},
    {"result_blob", function(ctx) ctx:result_blob("\0\1") end, "\0\1", "blob"},
    {"no result is NULL", function() end, nil, "null"},
  }
  for _, c in ipairs(cases) do
    db:create_function("f", 0, c[2])
    local value, kind
    for k, v in db:urows("SELECT typeof(f()), f()") do value, kind = v, k end
    eq(kind, c[4], c[1] .. " type")
    eq(value, c[3], c[1])
  end
  db:create_function("f", 0, function(ctx) ctx:result({}) end)
  raises("cannot return a table", function() scalar(db, "SELECT f()") end)
  db:create_function("f", 0, function(ctx) ctx:result_error("custom failure") end)
  local stmt = db:prepare("SELECT f()")
  eq(stmt:step(), sqlite3.ERROR)
  eq(db:errmsg(), "custom failure")
  stmt:finalize()
  db:close()
end)

case("a Lua error in a function becomes the SQL error", function()
  local db = sqlite3.open_memory()
  db:create_function("fails", 1, function(ctx, x) error("bad input " .. tostring(x)) end)
  db:create_function("throws_table", 0, function() error({}) end)
  local stmt = db:prepare("SELECT fails(42)")
  eq(stmt:step(), sqlite3.ERROR)
  assert(db:errmsg():find("bad input 42"), db:errmsg())
  stmt:finalize()
  raises("bad input 7", function() scalar(db, "SELECT fails(7)") end)
  raises("error object is a table", function() scalar(db, "SELECT throws_table()") end)
  eq(db:exec("SELECT fails(1)"), sqlite3.ERROR)
  eq(scalar(db, "SELECT 1"), 1, "the connection is still usable")
  db:close()
end)

case("aggregates keep per-group data and count their rows", function()
  local db = sqlite3.open_memory()
  db:exec([[CREATE TABLE s(g, x);
            INSERT INTO s VALUES ('a', 1), ('a', 2), ('b', 10), ('a', 3)]])
  eq(db:create_aggregate("product", 1,
    function(ctx, x) ctx:set_aggregate_data((ctx:get_aggregate_data() or 1) * x) end,
    function(ctx) ctx:result(ctx:get_aggregate_data() or 1) end), true)
  eq(db:create_aggregate("summary", 1,
    function(ctx, x)
      local data = ctx:get_aggregate_data() or {}
      data[#data + 1] = x
      ctx:set_aggregate_data(data)
    end,
    function(ctx)
      local values = table.concat(ctx:get_aggregate_data() or {}, ",")
      ctx:result(ctx:user_data() .. ctx:aggregate_count() .. ":" .. values)
    end, "n="), true)
  local groups = {}
  for g, p, s in db:urows("SELECT g, product(x), summary(x) FROM s GROUP BY g ORDER BY g") do
    groups[g] = {p, s}
  end
  eq(groups.a[1], 6); eq(groups.a[2], "n=3:1,2,3")
  eq(groups.b[1], 10); eq(groups.b[2], "n=1:10")
  eq(scalar(db, "SELECT product(x) FROM s WHERE 0"), 1, "final runs on an empty group")
  eq(scalar(db, "SELECT summary(x) FROM s WHERE 0"), "n=0:")
  db:close()
end)

case("an aggregate error stops the query", function()
  local db = sqlite3.open_memory()
  db:exec("CREATE TABLE s(x); INSERT INTO s VALUES (1), (2)")
  db:create_aggregate("failing_step", 1, function(ctx, x) if x == 2 then error("step broke") end end,
    function(ctx) ctx:result(0) end)
  db:create_aggregate("failing_final", 1, function() end, function() error("final broke") end)
  raises("step broke", function() scalar(db, "SELECT failing_step(x) FROM s") end)
  raises("final broke", function() scalar(db, "SELECT failing_final(x) FROM s") end)
  db:close()
end)

case("a context works only inside its own call", function()
  local db = sqlite3.open_memory()
  local saved
  db:create_function("keep", 0, function(ctx)
    saved = ctx
    raises("outside an aggregate", function() ctx:get_aggregate_data() end)
    raises("outside an aggregate", function() ctx:aggregate_count() end)
    ctx:result(1)
  end)
  eq(scalar(db, "SELECT keep()"), 1)
  eq(tostring(saved):match("^sqlite function context"), "sqlite function context")
  raises("outside its function", function() saved:result(1) end)
  raises("outside its function", function() saved:user_data() end)
  db:close()
  raises("outside its function", function() saved:result_null() end)
end)

case("collations order text, and an error compares as equal", function()
  local db = sqlite3.open_memory()
  db:exec("CREATE TABLE w(word); INSERT INTO w VALUES ('bb'), ('a'), ('ccc'), ('dd')")
  db:create_collation("bylength", function(a, b)
    if #a ~= #b then return #a < #b and -1 or 1 end
    if a == b then return 0 end
    return a < b and -1 or 1
  end)
  local order = {}
  for word in db:urows("SELECT word FROM w ORDER BY word COLLATE bylength DESC") do
    order[#order + 1] = word
  end
  eq(table.concat(order, " "), "ccc dd bb a")
  db:create_collation("broken", function() error("no") end)
  eq(scalar(db, "SELECT 'x' = 'y' COLLATE broken"), 1, "errors count as equal")
  db:create_collation("broken", nil)
  raises("no such collation", function() scalar(db, "SELECT 'x' = 'y' COLLATE broken") end)
  db:close()
end)

case("callbacks run on the main thread even when a finished coroutine set them up", function()
  local db
  local co = coroutine.create(function()
    db = sqlite3.open_memory()
    db:create_function("where_am_i", 0, function(ctx)
      local _, isMain = coroutine.running()
      ctx:result(isMain and "main" or "coroutine")
    end)
  end)
  assert(coroutine.resume(co))
  eq(coroutine.status(co), "dead")
  co = nil
  collectgarbage()
  collectgarbage()
  eq(scalar(db, "SELECT where_am_i()"), "main")
  local fromCoroutine = coroutine.wrap(function() return scalar(db, "SELECT where_am_i()") end)()
  eq(fromCoroutine, "main", "called while a coroutine runs")
  db:close()
end)

case("functions replaced or dropped with the connection release their Lua values", function()
  local db = sqlite3.open_memory()
  local weak = setmetatable({}, {__mode = "k"})
  do
    local payload = {}
    weak[payload] = true
    db:create_function("f", 0, function(ctx) ctx:result(1) end, payload)
  end
  collectgarbage()
  eq(next(weak) ~= nil, true, "kept while registered")
  db:create_function("f", 0, function(ctx) ctx:result(2) end)
  collectgarbage()
  eq(next(weak), nil, "released when replaced")
  db:close()
end)

case("aggregate data is released when a query stops midway", function()
  local db = sqlite3.open_memory()
  db:exec("CREATE TABLE s(x); INSERT INTO s VALUES (1), (2), (3)")
  local weak = setmetatable({}, {__mode = "k"})
  db:create_aggregate("collect", 1,
    function(ctx, x)
      if x == 3 then error("stop at three") end
      local data = ctx:get_aggregate_data() or {}
      weak[data] = true
      data[#data + 1] = x
      ctx:set_aggregate_data(data)
    end,
    function(ctx) ctx:result(#(ctx:get_aggregate_data() or {})) end)
  raises("stop at three", function() for _ in db:rows("SELECT collect(x) FROM s") do end end)
  collectgarbage()
  eq(next(weak), nil, "the group's table was let go")
  db:close()
end)
