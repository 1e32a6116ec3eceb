// The local game server as a program: listens on 127.0.0.1, prints its port and echoes every
// client message until its input closes.
#include <iostream>
#include <string>

#include "tools/gameserver/game_server.h"

int main() {
  ashen::gameserver::GameServer server;
  std::cout << server.Port() << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
  }
  return 0;
}
