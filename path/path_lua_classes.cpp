/*
 * Gathers the path module's Lua classes into one list, so a class left out of it is not offered
 * through PathLuaClasses.
 */
#include "path/path_lua_classes.h"

#include "path/bezier.h"
#include "path/bezier_utilities.h"
#include "path/bird_fly_script.h"
#include "path/custom_path.h"
#include "path/custom_path_data.h"
#include "path/custom_path_utilities.h"
#include "path/move_forward.h"
#include "path/path_enums.h"
#include "path/path_tweener.h"
#include "path/path_tweener_manager.h"
#include "platform/lua/stack.h"

namespace ashen {

lua::ClassList PathLuaClasses() {
  // Holds functions, not finished descriptions, so building the list calls none of them. It is
  // static so that the returned list may refer to it.
  static constexpr lua::ClassOfFunction kClasses[] = {
      &PathwayTypeLuaValues,
      &CustomPathTypeLuaValues,
      &CustomPathPointTypeLuaValues,
      &lua::ClassOf<CustomPathUtilities>,
      &lua::ClassOf<BezierUtilities>,
      &lua::ClassOf<Bezier>,
      &lua::ClassOf<CustomPath>,
      &lua::ClassOf<CustomPathPointData>,
      &lua::ClassOf<CustomPathData>,
      &lua::ClassOf<PathTweener>,
      &lua::ClassOf<PathTweenerManager>,
      &lua::ClassOf<BirdFlyScript>,
      &lua::ClassOf<MoveForward>,
  };
  return kClasses;
}

}  // namespace ashen
