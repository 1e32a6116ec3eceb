-- Return conventions: which calls return codes, which return nil plus a code, which raise.
local sqlite3 = require("sqlite")

local function fresh()
  local db = assert(sqlite3.open_memory())
  eq(db:exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)"), sqlite3.OK)
  return db
end

case("calls that return result codes", function()
  local db = fresh()
  local cases = {
    {"exec on good SQL", function() return db:exec("INSERT INTO t(name) VALUES ('a')") end, sqlite3.OK},
    {"exec on bad SQL", function() return db:exec("SELEC nonsense") end, sqlite3.ERROR},
    {"exec on a constraint", function() return db:exec("INSERT INTO t(name) VALUES ('a')") end, sqlite3.CONSTRAINT},
    {"execute alias", function() return db:execute("SELECT 1") end, sqlite3.OK},
    {"step to a row", function() return db:prepare("SELECT 1"):step() end, sqlite3.ROW},
    {"step to the end", function() return db:prepare("DELETE FROM t WHERE 0"):step() end, sqlite3.DONE},
    {"step into a constraint", function()
      return db:prepare("INSERT INTO t(name) VALUES ('a')"):step() end, sqlite3.CONSTRAINT},
    {"bind", function() return db:prepare("SELECT ?"):bind(1, 5) end, sqlite3.OK},
    {"bind_values", function() return db:prepare("SELECT ?, ?"):bind_values(1, 2) end, sqlite3.OK},
    {"bind_names", function() return db:prepare("SELECT :a"):bind_names({a = 1}) end, sqlite3.OK},
    {"finalize", function() return db:prepare("SELECT 1"):finalize() end, sqlite3.OK},
  }
  for _, c in ipairs(cases) do
    local results = table.pack(c[2]())
    eq(results.n, 1, c[1] .. " result count")
    eq(results[1], c[3], c[1])
  end
  db:close()
end)

case("reset returns the connection's error code and keeps bindings", function()
  local db = fresh()
  local insert = db:prepare("INSERT INTO t(name) VALUES (?)")
  insert:bind(1, "x")
  eq(insert:step(), sqlite3.DONE)
  eq(insert:reset(), sqlite3.OK)
  eq(insert:step(), sqlite3.CONSTRAINT, "same binding again")
  eq(insert:reset(), sqlite3.CONSTRAINT)
  insert:finalize()
  db:close()
end)

case("prepare gives the statement and the rest of the text, or nil and a code", function()
  local db = fresh()
  local stmt, tail = db:prepare("SELECT 1; SELECT 2")
  eq(tostring(stmt):match("^sqlite virtual machine"), "sqlite virtual machine")
  eq(tail, " SELECT 2")
  stmt:finalize()
  local none, code = db:prepare("SELECT FROM WHERE")
  eq(none, nil)
  eq(code, sqlite3.ERROR)
  assert(db:errmsg():find("syntax error"), db:errmsg())
  eq(db:errcode(), sqlite3.ERROR)
  eq(db:error_code(), sqlite3.ERROR)
  eq(db:error_message(), db:errmsg())
  db:close()
end)

case("open gives nil, code and message when the file cannot be opened", function()
  local db, code, message = sqlite3.open(TEMP_DIR .. "missing/dir/x.db")
  eq(db, nil)
  eq(code, sqlite3.CANTOPEN)
  eq(type(message), "string")
  local ro, rocode = sqlite3.open(TEMP_DIR .. "absent.db", sqlite3.OPEN_READONLY)
  eq(ro, nil, "read-only open of a missing file")
  eq(rocode, sqlite3.CANTOPEN)
end)

case("misuse raises", function()
  local db = fresh()
  local stmt = db:prepare("SELECT ?, ?")
  local cases = {
    {"out of range", function() stmt:bind(3, 1) end},
    {"out of range", function() stmt:bind(0, 1) end},
    {"cannot bind a table", function() stmt:bind(1, {}) end},
    {"cannot bind a function", function() stmt:bind(1, print) end},
    {"incorrect number of parameters", function() stmt:bind_values(1) end},
    {"out of range", function() stmt:bind_parameter_name(3) end},
    {"no current row", function() stmt:get_value(0) end},
    {"no current row", function() stmt:get_values() end},
    {"no current row", function() stmt:get_uvalues() end},
    {"no current row", function() stmt:get_named_values() end},
    {"out of range", function() stmt:get_name(2) end},
    {"syntax error", function() for _ in db:rows("SELECT FROM") do end end},
    {"expected 2 bind values", function() for _ in db:urows("SELECT ?, ?", 1) do end end},
    {"no statement", function() for _ in db:rows("  -- only a comment") do end end},
  }
  for _, c in ipairs(cases) do raises(c[1], c[2]) end
  eq(stmt:step(), sqlite3.ROW)
  raises("out of range", function() stmt:get_value(2) end)
  raises("out of range", function() stmt:get_value(-1) end)
  stmt:finalize()
  db:close()
end)

case("module table refuses new keys but keeps existing ones writable", function()
  raises("sqlite module table", function() sqlite3.something_new = 1 end)
  local open = sqlite3.open
  sqlite3.open = open
  eq(sqlite3.open, open)
  eq(getmetatable(sqlite3), sqlite3)
  eq(rawget(_G, "sqlite3"), nil, "no global")
end)

case("objects carry the registered metatables", function()
  local registry = debug.getregistry()
  local db = sqlite3.open_memory()
  local stmt = db:prepare("SELECT 1")
  eq(getmetatable(db), registry[":sqlite3"])
  eq(getmetatable(stmt), registry[":sqlite3:vm"])
  eq(registry[":sqlite3"].__index, registry[":sqlite3"])
  assert(registry[":sqlite3:ctx"] and registry[":sqlite3:bu"], "context and backup tables")
  db:close()
end)

case("constants carry SQLite's values", function()
  local expected = {
    OK = 0, ERROR = 1, INTERNAL = 2, PERM = 3, ABORT = 4, BUSY = 5, LOCKED = 6, NOMEM = 7,
    READONLY = 8, INTERRUPT = 9, IOERR = 10, CORRUPT = 11, NOTFOUND = 12, FULL = 13,
    CANTOPEN = 14, PROTOCOL = 15, EMPTY = 16, SCHEMA = 17, TOOBIG = 18, CONSTRAINT = 19,
    MISMATCH = 20, MISUSE = 21, NOLFS = 22, FORMAT = 24, RANGE = 25, NOTADB = 26,
    ROW = 100, DONE = 101,
    INTEGER = 1, FLOAT = 2, TEXT = 3, BLOB = 4, NULL = 5,
    CREATE_INDEX = 1, CREATE_TABLE = 2, DELETE = 9, INSERT = 18, UPDATE = 23,
    SELECT = 21, ATTACH = 24, SAVEPOINT = 32,
    OPEN_READONLY = 1, OPEN_READWRITE = 2, OPEN_CREATE = 4, OPEN_URI = 0x40,
    OPEN_MEMORY = 0x80, OPEN_NOMUTEX = 0x8000, OPEN_FULLMUTEX = 0x10000,
    OPEN_SHAREDCACHE = 0x20000, OPEN_PRIVATECACHE = 0x40000,
  }
  for name, value in pairs(expected) do eq(sqlite3[name], value, name) end
end)

case("module functions", function()
  eq(sqlite3.complete("SELECT 1;"), true)
  eq(sqlite3.complete("SELECT 1"), false)
  eq(sqlite3.version(), sqlite3.version():match("^%d+%.%d+%.%d+$"))
  eq(sqlite3.lversion(), "0.9.5")
  local before = sqlite3.temp_directory()
  eq(sqlite3.temp_directory(TEMP_DIR), before, "setting returns the previous value")
  eq(sqlite3.temp_directory(), TEMP_DIR)
  eq(sqlite3.temp_directory(nil), TEMP_DIR)
  eq(sqlite3.temp_directory(), nil)
end)

case("database state accessors", function()
  local path = TEMP_DIR .. "state.db"
  local db = assert(sqlite3.open(path))
  eq(db:db_filename("main"), path)
  eq(db:db_filename("nosuch"), nil)
  db:exec("CREATE TABLE t(x); INSERT INTO t VALUES (1), (2), (3)")
  eq(db:last_insert_rowid(), 3)
  eq(db:changes(), 3)
  db:exec("UPDATE t SET x = x + 1 WHERE x > 1")
  eq(db:changes(), 2)
  eq(db:total_changes(), 5)
  local stmt = db:prepare("INSERT INTO t VALUES (9)")
  stmt:step()
  eq(stmt:last_insert_rowid(), 4)
  stmt:finalize()
  eq(type(db:get_ptr()), "userdata")
  eq(db:interrupt(), nil)
  db:close()
  local memory = sqlite3.open_memory()
  eq(memory:db_filename("main"), "")
  memory:close()
end)

case("load_extension reports a missing file as false and a message", function()
  local db = sqlite3.open_memory()
  local ok, message = db:load_extension(TEMP_DIR .. "no-such-extension")
  eq(ok, false)
  eq(type(message), "string")
  eq(db:load_extension(), true, "disabling")
  -- Only the C call was ever enabled: SQL text cannot load code.
  local stmt = db:prepare("SELECT load_extension('" .. TEMP_DIR .. "no-such-extension')")
  eq(stmt:step(), sqlite3.ERROR)
  stmt:finalize()
  db:close()
end)
