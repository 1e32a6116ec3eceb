// The render layer's components that scripts and prefabs add by class name.
#pragma once

#include "platform/engine/component_factory.h"

namespace ashen::render {

engine::ComponentTypeList RenderComponentTypes();

}  // namespace ashen::render
