// The framework classes that Lua reaches by name, as Client.<Name>, and the engine types the
// scripts are handed: every new environment registers all of them. A subsystem adds its
// classes here.
#pragma once

#include <span>

#include "platform/lua/class_info.h"

namespace ashen {

using ClassOfFunction = const lua::ClassInfo& (*)();

std::span<const ClassOfFunction> FrameworkClasses();

}  // namespace ashen
