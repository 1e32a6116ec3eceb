// The hot-update routines run on Main (the current UpdateHost), so that stopping Main's routines
// (a restart) stops them all. Without a Main there is nowhere to run: the routine is dropped and
// `caller` logged.
#pragma once

#include <string_view>

#include "platform/engine/routine.h"

namespace ashen {

engine::RoutineHandle StartOnMain(engine::Routine routine, std::string_view caller);

}  // namespace ashen
