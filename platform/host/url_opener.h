// Opening an address with the system (a store page, a web page). The player installs the way
// its host opens addresses; until then an address is written to the engine log and nothing opens.
// Main thread only.
#pragma once

#include <functional>
#include <string_view>

namespace ashen::host {

class UrlOpener {
 public:
  using Hook = std::function<void(std::string_view url)>;

  static void OpenURL(std::string_view url);
  // An empty hook restores the default.
  static void SetOpenURLHook(Hook hook);
};

}  // namespace ashen::host
