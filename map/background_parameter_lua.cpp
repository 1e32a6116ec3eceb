// Client.BackgroundParameter: background:SetBackGroundTexture(texture), background:SetMaterial(m).
#include "map/background_parameter.h"

#include "platform/lua/class_binding.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace ashen {

// propertyBlock() has no entry here, so through this table a script can replace the texture but
// not reach the override block.
const lua::ClassInfo& LuaClassOf(const BackgroundParameter*) {
  static constexpr lua::Member kMembers[] = {
      lua::Method<&BackgroundParameter::SetBackGroundTexture>("SetBackGroundTexture"),
      lua::Method<&BackgroundParameter::SetMaterial>("SetMaterial"),
  };
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<BackgroundParameter, engine::Component>("BackgroundParameter", kMembers);
  // Static storage keeps this reference valid after the call returns.
  return kClass;
}

}  // namespace ashen
