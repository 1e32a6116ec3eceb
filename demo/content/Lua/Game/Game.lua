-- The demo game: greets with the content's text, logs in to the game server with a protobuf
-- message where the framework offers the network, answers the batch of notices the server
-- sends, and asks the client for one in-place restart once its loop has run for a second.
local Protocol = require("Game/Protocol")
local Network = require("Framework/Net/Network")

-- Frames of the game loop before it reports itself running: one second at 30 frames a second.
local LOOP_REPORT_FRAMES = 30

local Game = { frames = 0, notices = 0, online = false }

-- A text of the bundle folder, where the hot update installs the newer content's files: the
-- document copy wins over the packed one.
local function contentText(name)
  local path = "Bundles/" .. Client.ResMgr.GetBuildPlatformName() .. "/Text/" .. name
  local bytes = Client.ResMgr.LoadFileBytes(path, true)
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

function handlers.OnDisconnect()
  Game.online = false
end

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
  print("[demo] Init runs on content " .. contentVersion() .. (restarted and " after a restart" or ""))
  print("[demo] " .. contentText("welcome.txt"))
  Protocol.Load()
  Game.restarted = restarted
  local host, port = gameServerAddress()
  if host and Client.NetworkManager and Client.NetworkManager.Instance then
    Game.online = true
    Network.Connect(host, port, handlers)
  end
end

local function answerNotices()
  Game.answered = true
  print("[demo] read " .. Game.notices .. " notices")
  Network.Send(Protocol.NoticesRead, { count = Game.notices, last_sequence = Game.lastSequence })
end

-- The first world restarts once the loop runs and any server exchange is done; the second one
-- plays on until the client quits.
local function readyToRestart()
  return not Game.restarted and not Game.restartAsked and Game.frames >= LOOP_REPORT_FRAMES
      and (not Game.online or Game.answered)
end

-- The framework calls the global OnUpdate once per frame.
function OnUpdate()
  Game.frames = Game.frames + 1
  if Game.frames == LOOP_REPORT_FRAMES then
    print("[demo] the game loop runs" .. (Game.restarted and " after the restart" or ""))
  end
  if Game.notices > 0 and not Game.answered then answerNotices() end
  if readyToRestart() then
    Game.restartAsked = true
    restartInPlace()
  end
end

return Game
