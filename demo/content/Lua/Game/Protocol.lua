-- The demo protocol: message ids and the protobuf schema compiled from demo/proto at build time,
-- carried as "Proto/demo.pb" in the content.
local pb = require("pb")

local Protocol = {
  LoginRequest = 1001,
  LoginAnswer = 1002,
  NoticesRead = 1003,
  ServerNotice = 2001,
}

local typeById = {
  [1001] = ".demo.LoginRequest",
  [1002] = ".demo.LoginAnswer",
  [1003] = ".demo.NoticesRead",
  [2001] = ".demo.ServerNotice",
}

function Protocol.Load()
  local schema = Client.ResMgr.LoadFileBytes("Proto/demo.pb", false)
  if schema == nil then
    print("[demo] no protocol schema in the content")
    return false
  end
  local ok, position = pb.load(schema)
  if not ok then
    print("[demo] the protocol schema does not parse at byte " .. tostring(position))
    return false
  end
  print("[demo] protocol schema loaded")
  return true
end

function Protocol.TypeOf(msgId)
  return typeById[msgId]
end

function Protocol.Encode(msgId, fields)
  return pb.encode(typeById[msgId], fields)
end

function Protocol.Decode(msgId, bytes)
  return pb.decode(typeById[msgId], bytes)
end

return Protocol
