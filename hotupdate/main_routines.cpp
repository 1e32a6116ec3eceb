#include "hotupdate/main_routines.h"

#include <utility>

#include "base/log.h"
#include "hotupdate/update_host.h"

namespace ashen {

engine::RoutineHandle StartOnMain(engine::Routine routine, std::string_view caller) {
  if (UpdateHost* main = UpdateHost::Current()) return main->StartCoroutine(std::move(routine));
  Log::Error("{0}: there is no Main to run on", caller);
  return {};
}

}  // namespace ashen
