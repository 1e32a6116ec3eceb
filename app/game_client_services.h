// The quit path of the client: stop the game service, make an empty scene "quit" active, unload
// the previous scene and, once that is done, end the process through the host's exit hook.
#pragma once

namespace ashen {

class GameClientServices {
 public:
  static void Quit();
};

}  // namespace ashen
