-- The network module the framework delivers to: connection events and server messages arrive
-- here once per frame, on the main thread. Payloads come as an address and a length that are
-- valid only during OnSocket, so they are decoded at once.
local Protocol = require("Game/Protocol")

local Network = { handlers = {}, connected = false, received = 0, sent = 0 }

local unsafeLoaded, unsafe = pcall(require, "pb.unsafe")

local function decodePayload(msgId, data, length)
  local typeName = Protocol.TypeOf(msgId)
  if typeName == nil or not unsafeLoaded then return nil end
  return unsafe.decode(typeName, data, length)
end

function Network.Connect(host, port, handlers)
  Network.handlers = handlers
  print("[demo] connecting to the game server " .. host .. ":" .. tostring(port))
  Client.NetworkManager.Instance:ConnectServer(host, port)
end

function Network.Send(msgId, fields)
  Network.sent = Network.sent + 1
  Client.NetworkManager.Instance:SendMessage(Protocol.Encode(msgId, fields), msgId, Network.sent)
end

function Network.OnConnect(self)
  Network.connected = true
  print("[demo] connected to the game server")
  if Network.handlers.OnConnect then Network.handlers.OnConnect() end
end

function Network.OnDisconnect(self)
  Network.connected = false
  print("[demo] disconnected from the game server")
  if Network.handlers.OnDisconnect then Network.handlers.OnDisconnect() end
end

function Network.OnSocket(self, packetId, msgId, reqId, data, length)
  Network.received = Network.received + 1
  local message = decodePayload(msgId, data, length)
  if Network.handlers.OnMessage then Network.handlers.OnMessage(msgId, reqId, message) end
end

return Network
