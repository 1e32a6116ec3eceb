-- Opening, closing and collecting databases and statements, and what a closed object does.
local sqlite3 = require("sqlite")

case("close finalizes the statements still held; a second close raises", function()
  local db = sqlite3.open(TEMP_DIR .. "life.db")
  db:exec("CREATE TABLE t(x); INSERT INTO t VALUES (1), (2)")
  local held = db:prepare("SELECT x FROM t")
  eq(held:step(), sqlite3.ROW)
  local _, iterating = db:rows("SELECT x FROM t")
  eq(tostring(db):match("^sqlite database %(0x"), "sqlite database (0x")
  eq(db:close(), sqlite3.OK)
  eq(db:isopen(), false)
  eq(held:isopen(), false)
  eq(iterating:isopen(), false)
  eq(tostring(db), "sqlite database (closed)")
  eq(tostring(held), "sqlite virtual machine (closed)")
  raises("closed sqlite database", function() db:close() end)
  raises("closed sqlite database", function() db:exec("SELECT 1") end)
  raises("closed sqlite database", function() db:prepare("SELECT 1") end)
  raises("closed sqlite statement", function() held:step() end)
  raises("closed sqlite statement", function() held:get_value(0) end)
  raises("closed sqlite database", function() sqlite3.backup_init(db, "main", db, "main") end)
end)

case("finalize twice raises; the first returns SQLite's code", function()
  local db = sqlite3.open_memory()
  db:exec("CREATE TABLE t(x UNIQUE); INSERT INTO t VALUES (1)")
  local stmt = db:prepare("INSERT INTO t VALUES (1)")
  eq(stmt:step(), sqlite3.CONSTRAINT)
  eq(stmt:finalize(), sqlite3.CONSTRAINT)
  eq(stmt:isopen(), false)
  raises("closed sqlite statement", function() stmt:finalize() end)
  db:close()
end)

case("collected statements and databases close themselves", function()
  local path = TEMP_DIR .. "collected.db"
  do
    local db = sqlite3.open(path)
    db:exec("CREATE TABLE t(x); INSERT INTO t VALUES (1)")
    local stmt = db:prepare("SELECT x FROM t")
    stmt:step()
  end
  collectgarbage()
  collectgarbage()
  local other = sqlite3.open(path)
  eq(other:exec("DROP TABLE t"), sqlite3.OK, "no reader left behind")
  other:close()
end)

case("a statement keeps its database alive", function()
  local stmt
  do
    local db = sqlite3.open_memory()
    stmt = db:prepare("SELECT 41 + 1")
  end
  collectgarbage()
  collectgarbage()
  eq(stmt:step(), sqlite3.ROW)
  eq(stmt:get_value(0), 42)
  stmt:finalize()
end)

case("to-be-closed variables close databases and statements", function()
  local outer, inner
  do
    local db <close> = sqlite3.open_memory()
    local stmt <close> = db:prepare("SELECT 1")
    outer, inner = db, stmt
  end
  eq(outer:isopen(), false)
  eq(inner:isopen(), false)
end)

case("a callback cannot close its database or touch its own running statement", function()
  local db = sqlite3.open_memory()
  local stmt
  db:create_function("close_db", 0, function(ctx) ctx:result(select(2, pcall(db.close, db))) end)
  db:create_function("finalize_self", 0, function(ctx)
    ctx:result(select(2, pcall(stmt.finalize, stmt)))
  end)
  db:create_function("reset_self", 0, function(ctx) ctx:result(select(2, pcall(stmt.reset, stmt))) end)
  db:create_function("close_vm", 0, function(ctx) ctx:result(select(2, pcall(db.close_vm, db))) end)
  db:create_function("step_self", 0, function(ctx) ctx:result(select(2, pcall(stmt.step, stmt))) end)
  db:create_function("read_self", 0, function(ctx)
    ctx:result(select(2, pcall(stmt.get_value, stmt, 0)))
  end)
  db:create_function("iterate_self", 0, function(ctx)
    ctx:result(select(2, pcall(function() for _ in stmt:rows() do end end)))
  end)
  local cases = {
    {"SELECT close_db()", "from inside one of its callbacks"},
    {"SELECT finalize_self()", "from inside its own step"},
    {"SELECT reset_self()", "from inside its own step"},
    {"SELECT close_vm()", "from inside its own step"},
    {"SELECT step_self()", "from inside its own step"},
    {"SELECT read_self()", "from inside its own step"},
    {"SELECT iterate_self()", "from inside its own step"},
  }
  for _, c in ipairs(cases) do
    stmt = db:prepare(c[1])
    eq(stmt:step(), sqlite3.ROW)
    local message = stmt:get_value(0)
    assert(message:find(c[2], 1, true), c[1] .. ": " .. message)
    stmt:finalize()
  end
  local ok = db:exec("SELECT 1", function() db:close(); return 0 end)
  eq(ok, sqlite3.ABORT, "exec's callback cannot close either")
  eq(db:isopen(), true)
  eq(db:close(), sqlite3.OK)
end)

case("finalizing a statement mid-aggregate runs the final function once", function()
  local db = sqlite3.open_memory()
  db:exec("CREATE TABLE t(g, x); INSERT INTO t VALUES (1, 1), (1, 2), (2, 3)")
  local finals = 0
  db:create_aggregate("total", 1,
    function(ctx, x) ctx:set_aggregate_data((ctx:get_aggregate_data() or 0) + x) end,
    function(ctx) finals = finals + 1; ctx:result(ctx:get_aggregate_data()) end)
  local stmt = db:prepare("SELECT total(x) FROM t")
  eq(stmt:finalize(), sqlite3.OK)
  eq(finals, 0, "never stepped")
  stmt = db:prepare("SELECT g, total(x) FROM t GROUP BY g")
  eq(stmt:step(), sqlite3.ROW)
  eq(stmt:get_value(1), 3)
  eq(db:close(), sqlite3.OK)
  eq(stmt:isopen(), false)
end)

case("a borrowed connection stays open for its owner", function()
  local owner = sqlite3.open_memory()
  owner:exec("CREATE TABLE t(x); INSERT INTO t VALUES (7)")
  local borrowed = sqlite3.open_ptr(owner:get_ptr())
  borrowed:create_function("seven", 0, function(ctx) ctx:result(7) end)
  local found
  for x in borrowed:urows("SELECT x FROM t WHERE x = seven()") do found = x end
  eq(found, 7)
  eq(borrowed:close(), sqlite3.OK)
  local stmt = owner:prepare("SELECT seven()")
  eq(stmt, nil, "the borrower's function went with it")
  eq(owner:exec("SELECT x FROM t"), sqlite3.OK)
  raises("userdata expected", function() sqlite3.open_ptr("nope") end)
  owner:close()
end)

case("a database opened inside a coroutine outlives it", function()
  local db = coroutine.wrap(function()
    local opened = sqlite3.open_memory()
    opened:busy_handler(function() return false end)
    opened:progress_handler(10, function() return false end)
    return opened
  end)()
  collectgarbage()
  local value
  for v in db:urows("SELECT 5") do value = v end
  eq(value, 5)
  db:close()
end)
