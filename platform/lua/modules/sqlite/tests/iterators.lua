-- The row iterators on databases and statements, and what happens to their statements.
local sqlite3 = require("sqlite")

local function numbers()
  local db = assert(sqlite3.open_memory())
  db:exec([[
    CREATE TABLE n(i INTEGER, word TEXT);
    INSERT INTO n VALUES (1, 'one'), (2, 'two'), (3, NULL), (NULL, 'four');
  ]])
  return db
end

case("rows gives a fresh array per row, with holes for NULL", function()
  local db = numbers()
  local seen = {}
  for row in db:rows("SELECT i, word FROM n ORDER BY rowid") do seen[#seen + 1] = row end
  eq(#seen, 4)
  eq(seen[1][1], 1); eq(seen[1][2], "one")
  eq(seen[3][2], nil); eq(seen[4][1], nil); eq(seen[4][2], "four")
  assert(seen[1] ~= seen[2], "tables are not reused")
  db:close()
end)

case("nrows keys rows by column name", function()
  local db = numbers()
  local words = {}
  for row in db:nrows("SELECT i AS number, word FROM n WHERE i IS NOT NULL ORDER BY i") do
    words[row.number] = row.word or "none"
  end
  eq(words[1], "one"); eq(words[2], "two"); eq(words[3], "none")
  db:close()
end)

case("urows unpacks values; a NULL first column ends the loop", function()
  local db = numbers()
  local sum, count = 0, 0
  for i, word in db:urows("SELECT i, word FROM n ORDER BY rowid") do
    sum = sum + i
    count = count + 1
  end
  eq(count, 4 - 1, "the NULL row is the last one")
  eq(sum, 6)
  local firstNull = 0
  for _ in db:urows("SELECT i FROM n ORDER BY i IS NOT NULL") do firstNull = firstNull + 1 end
  eq(firstNull, 0, "the first row's first value is NULL")
  db:close()
end)

case("iterators return a to-be-closed value that finalizes on break", function()
  local db = numbers()
  local iter, stmt, control, closer = db:rows("SELECT i FROM n")
  eq(type(iter), "function")
  eq(control, nil)
  eq(closer, stmt, "the statement closes itself")
  stmt:finalize()

  local kept
  local function tracked(sql)
    local f, st, c, tbc = db:urows(sql)
    kept = st
    return f, st, c, tbc
  end
  for _ in tracked("SELECT i FROM n") do break end
  eq(kept:isopen(), false, "break finalized the loop's statement")

  local completed
  do
    local f, st, c, tbc = db:nrows("SELECT i FROM n")
    completed = st
    for _ in f, st, c, tbc do end
  end
  eq(completed:isopen(), false, "a finished loop finalized it too")

  local ok = pcall(function()
    for row in db:rows("SELECT i FROM n") do error("stop") end
  end)
  eq(ok, false)
  db:close()
end)

case("a broken loop releases its read lock", function()
  local path = TEMP_DIR .. "locks.db"
  local reader = assert(sqlite3.open(path))
  reader:exec("CREATE TABLE t(x); INSERT INTO t VALUES (1), (2), (3)")
  local writer = assert(sqlite3.open(path))
  for _ in reader:rows("SELECT x FROM t") do break end
  eq(writer:exec("DROP TABLE t"), sqlite3.OK, "nothing left reading")
  writer:close()
  reader:close()
end)

case("an error inside the loop raises with SQLite's message and finalizes", function()
  local db = numbers()
  db:create_function("boom", 1, function(ctx, x)
    if x == 2 then error("no twos") end
    ctx:result(x)
  end)
  local seen = 0
  local captured
  local ok, err = pcall(function()
    local f, st, c, tbc = db:urows("SELECT boom(i) FROM n WHERE i IS NOT NULL")
    captured = st
    for v in f, st, c, tbc do seen = seen + 1 end
  end)
  eq(ok, false)
  assert(tostring(err):find("no twos"), err)
  eq(seen, 1)
  eq(captured:isopen(), false)
  db:close()
end)

case("statement iterators reset at the end and keep the statement", function()
  local db = numbers()
  local stmt = db:prepare("SELECT i FROM n WHERE i IS NOT NULL ORDER BY i")
  local results = table.pack(stmt:urows())
  eq(results.n, 2, "no to-be-closed value: the caller owns the statement")
  for _ = 1, 2 do
    local total = 0
    for i in stmt:urows() do total = total + i end
    eq(total, 6, "the second run starts over")
  end
  local names = {}
  for row in stmt:nrows() do names[#names + 1] = row.i end
  eq(#names, 3)
  for row in stmt:rows() do eq(type(row), "table") end
  eq(stmt:isopen(), true)
  stmt:finalize()
  raises("closed", function() for _ in stmt:rows() do end end)
  db:close()
end)

case("parametrized iterators bind by position or by a table of names", function()
  local db = numbers()
  local cases = {
    {"SELECT word FROM n WHERE i = ?", {2}, "two"},
    {"SELECT word FROM n WHERE i = ? OR i = ?", {9, 1}, "one"},
    {"SELECT word FROM n WHERE i = :i", {{i = 2}}, "two"},
    {"SELECT word FROM n WHERE i = $i AND word = :w", {{i = 1, w = "one"}}, "one"},
    {"SELECT word FROM n WHERE i = ? AND word = ?", {{2, "two"}}, "two"},
  }
  for _, c in ipairs(cases) do
    local found
    for word in db:urows(c[1], table.unpack(c[2])) do found = word end
    eq(found, c[3], c[1])
  end
  raises("cannot bind a table", function()
    for _ in db:rows("SELECT ?, ?", {1}, {2}) do end
  end)
  db:close()
end)

case("close_vm finalizes iterator statements, or all of them", function()
  local db = numbers()
  local user = db:prepare("SELECT 1")
  local _, internal = db:rows("SELECT i FROM n")
  db:close_vm(true)
  eq(internal:isopen(), false)
  eq(user:isopen(), true)
  db:close_vm()
  eq(user:isopen(), false)
  db:close()
end)
