// The map's components that scripts and prefabs add by class name.
#pragma once

#include "platform/engine/component_factory.h"

namespace ashen {

engine::ComponentTypeList MapComponentTypes();

}  // namespace ashen
