-- The demo game: greets with the content's text, logs in to the game server with a protobuf
-- message, answers the batch of notices the server sends, then asks the client for an in-place
-- restart once and quits after the second entry.
local Protocol = require("Game/Protocol")
local Network = require("Framework/Net/Network")

-- Which build of the scripts this is: the packed one or the one the hot update brings.
local EDITION = "downloaded"

local Game = { frames = 0, notices = 0 }

local function contentText(path)
  local bytes = Client.ResMgr.LoadFileBytes(path, false)
  return bytes and (bytes:gsub("%s+$", "")) or "(missing " .. path .. ")"
end

local function contentVersion()
  return (Client.ResMgr.GetLocalVersion():gsub("%s+$", ""))
end

-- The game server's address sits beside the gate's in the stage's settings of "config.json".
local function gameServerAddress()
  Client.GateConfig.GetStage()
  local address = Client.GateConfig.GetValue("GameServer")
  if address == nil or address == "" then return nil end
  local host, port = address:match("^(.+):(%d+)$")
  return host, tonumber(port)
end

local function restartInPlace()
  print("[demo] asking for an in-place restart")
  Client.Main.Instance:PreRestart()
  Client.Main.Instance:Restart()
end

local handlers = {}

function handlers.OnConnect()
  Network.Send(Protocol.LoginRequest, { account = "demo", content_version = contentVersion() })
end

function handlers.OnMessage(msgId, reqId, message)
  if msgId == Protocol.LoginAnswer and message then
    print("[demo] logged in as player " .. tostring(message.player_id) .. ": " .. message.greeting)
  elseif msgId == Protocol.ServerNotice and message then
    Game.notices = Game.notices + 1
    Game.lastSequence = message.sequence
  end
end

function Game.Start()
  local restarted = Client.Main.Restarted()
  print("[demo] Init runs the " .. EDITION .. " scripts of content " .. contentVersion() .. (restarted and " after a restart" or ""))
  print("[demo] " .. contentText("Text/welcome.txt"))
  Protocol.Load()
  Game.restarted = restarted
  local host, port = gameServerAddress()
  if host and Client.NetworkManager and Client.NetworkManager.Instance then
    Network.Connect(host, port, handlers)
  end
end

-- The framework calls the global OnUpdate once per frame.
function OnUpdate()
  Game.frames = Game.frames + 1
  if Game.notices > 0 and not Game.answered then
    Game.answered = true
    print("[demo] read " .. Game.notices .. " notices")
    Network.Send(Protocol.NoticesRead, { count = Game.notices, last_sequence = Game.lastSequence })
    if not Game.restarted then restartInPlace() end
  end
end

return Game
