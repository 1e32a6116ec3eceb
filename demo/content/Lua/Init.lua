-- The game's entry module: the framework runs it once in every fresh Lua environment, when the
-- game is entered. Everything after this line is the game's own.
local Game = require("Game/Game")
Game.Start()
