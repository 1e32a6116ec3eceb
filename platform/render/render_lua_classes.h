// The render types the scripts are handed (cameras, renderers, meshes, lights, particle systems,
// render textures), as one list of classes for every Lua environment of the client.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen::render {

lua::ClassList RenderLuaClasses();

}  // namespace ashen::render
