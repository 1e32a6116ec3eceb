#include "hotupdate/update_host.h"

#include <memory>

namespace ashen {
namespace {

std::weak_ptr<UpdateHost>& CurrentHost() {
  static std::weak_ptr<UpdateHost> host;
  return host;
}

}  // namespace

UpdateHost* UpdateHost::Current() { return CurrentHost().lock().get(); }

void UpdateHost::SetCurrent(UpdateHost* host) {
  CurrentHost() = host != nullptr ? host->weak<UpdateHost>() : std::weak_ptr<UpdateHost>();
}

}  // namespace ashen
