-- Update, commit and rollback hooks, the progress and busy handlers, and tracing.
local sqlite3 = require("sqlite")

local function withTable()
  local db = sqlite3.open_memory()
  db:exec("CREATE TABLE t(id INTEGER PRIMARY KEY, v)")
  return db
end

case("the update hook reports the operation code, names and rowid", function()
  local db = withTable()
  local seen = {}
  db:update_hook(function(udata, op, dbname, tablename, rowid)
    seen[#seen + 1] = table.concat({udata, op, dbname, tablename, rowid}, " ")
  end, "u")
  db:exec("INSERT INTO t VALUES (5, 'a')")
  db:exec("UPDATE t SET v = 'b' WHERE id = 5")
  db:exec("DELETE FROM t WHERE id = 5")
  eq(seen[1], "u " .. sqlite3.INSERT .. " main t 5")
  eq(seen[2], "u " .. sqlite3.UPDATE .. " main t 5")
  eq(seen[3], "u " .. sqlite3.DELETE .. " main t 5")
  eq(sqlite3.INSERT, 18)
  db:update_hook(nil)
  db:exec("INSERT INTO t VALUES (6, 'c')")
  eq(#seen, 3, "removed")
  db:close()
end)

case("a truthy commit hook turns the commit into a rollback", function()
  local db = withTable()
  local commits, rollbacks = 0, 0
  db:rollback_hook(function(udata) eq(udata, "r"); rollbacks = rollbacks + 1 end, "r")
  local cases = {
    {"false lets it through", function() return false end, 1},
    {"nil lets it through", function() end, 1},
    {"true refuses", function() return true end, 0},
    {"0 is truthy and refuses", function() return 0 end, 0},
    {"an error refuses", function() error("hook failed") end, 0},
  }
  for i, c in ipairs(cases) do
    db:commit_hook(function(udata) eq(udata, "c"); commits = commits + 1; return c[2]() end, "c")
    local before = rollbacks
    local code = db:exec("INSERT INTO t VALUES (" .. i .. ", 'x')")
    local count
    for n in db:urows("SELECT count(*) FROM t WHERE id = ?", i) do count = n end
    eq(count, c[3], c[1])
    eq(code, c[3] == 1 and sqlite3.OK or sqlite3.CONSTRAINT, c[1] .. " code")
    eq(rollbacks - before, 1 - c[3], c[1] .. " rollback hook")
  end
  eq(commits, #cases)
  db:commit_hook(nil)
  db:rollback_hook(nil)
  db:exec("BEGIN; INSERT INTO t VALUES (100, 'y'); ROLLBACK")
  eq(rollbacks, 3, "removed")
  db:close()
end)

case("the progress handler interrupts on any truthy result or an error", function()
  local db = sqlite3.open_memory()
  local long = [[WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000)
                 SELECT count(*) FROM c]]
  local cases = {
    {"false continues", function() return false end, sqlite3.ROW},
    {"nil continues", function() end, sqlite3.ROW},
    {"true interrupts", function() return true end, sqlite3.INTERRUPT},
    {"0 interrupts", function() return 0 end, sqlite3.INTERRUPT},
    {"an error interrupts", function() error("stop") end, sqlite3.INTERRUPT},
  }
  for _, c in ipairs(cases) do
    local calls = 0
    db:progress_handler(100, function(udata)
      eq(udata, "p")
      calls = calls + 1
      return c[2]()
    end, "p")
    local stmt = db:prepare(long)
    eq(stmt:step(), c[3], c[1])
    assert(calls > 0, c[1] .. " was called")
    stmt:finalize()
  end
  db:progress_handler(100, nil)
  local stmt = db:prepare(long)
  eq(stmt:step(), sqlite3.ROW, "removed")
  stmt:finalize()
  db:close()
end)

case("trace reports each statement with its bound values", function()
  local db = sqlite3.open_memory()
  local traced = {}
  db:trace(function(udata, sql) traced[#traced + 1] = udata .. sql end, ">")
  db:exec("SELECT 1")
  local stmt = db:prepare("SELECT ?, 'q'")
  stmt:bind(1, 42)
  stmt:step()
  stmt:finalize()
  eq(traced[1], ">SELECT 1")
  eq(traced[2], ">SELECT 42, 'q'")
  db:trace(nil)
  db:exec("SELECT 2")
  eq(#traced, 2, "removed")
  db:close()
end)

case("the busy handler decides whether to retry; busy_timeout replaces it", function()
  local path = TEMP_DIR .. "busy.db"
  local holder = assert(sqlite3.open(path))
  holder:exec("CREATE TABLE t(x)")
  eq(holder:exec("BEGIN EXCLUSIVE"), sqlite3.OK)
  local waiter = assert(sqlite3.open(path))
  local tries = {}
  waiter:busy_handler(function(udata, n) tries[#tries + 1] = udata .. n; return n < 2 end, "try")
  eq(waiter:exec("INSERT INTO t VALUES (1)"), sqlite3.BUSY)
  eq(table.concat(tries, ","), "try0,try1,try2")

  waiter:busy_handler(function() error("handler broke") end)
  eq(waiter:exec("INSERT INTO t VALUES (1)"), sqlite3.BUSY, "an error gives up")

  waiter:busy_timeout(0)
  tries = {}
  eq(waiter:exec("INSERT INTO t VALUES (1)"), sqlite3.BUSY)
  eq(#tries, 0, "the Lua handler is gone")

  holder:exec("COMMIT")
  eq(waiter:exec("INSERT INTO t VALUES (1)"), sqlite3.OK)
  waiter:close()
  holder:close()
end)

case("interrupt from inside a callback stops the running statement", function()
  local db = sqlite3.open_memory()
  db:create_function("stop", 0, function(ctx) db:interrupt(); ctx:result(1) end)
  local stmt = db:prepare([[WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)
                            SELECT stop() FROM c]])
  eq(stmt:step(), sqlite3.ROW, "the row being computed still comes out")
  eq(stmt:step(), sqlite3.INTERRUPT)
  stmt:finalize()
  db:close()
end)
