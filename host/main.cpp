// The desktop player.
#include "app/log.h"

int main() {
  ashen::Log::Info("Ashen Crowns client");
  return 0;
}
