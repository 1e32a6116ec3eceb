#include "hotupdate/main_routines.h"

#include <utility>

#include "base/log.h"
#include "app/main.h"

namespace ashen {

engine::RoutineHandle StartOnMain(engine::Routine routine, std::string_view caller) {
  if (Main* main = Main::Instance()) return main->StartCoroutine(std::move(routine));
  Log::Error("{0}: there is no Main to run on", caller);
  return {};
}

}  // namespace ashen
