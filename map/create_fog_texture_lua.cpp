// Client.CreateFogTexture: the fog grid's set-up and animations, with cell lists as Lua arrays
// and PlayFogAnim's callback as a Lua function; the texture, the cell states and the curve as
// properties.
#include "map/create_fog_texture.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/lua_function.h"
#include "platform/render/texture.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const CreateFogTexture*) {
  static constexpr lua::Member kMembers[] = {
      lua::Method<&CreateFogTexture::InitData>("InitData"),
      lua::Method<&CreateFogTexture::ShowFog>("ShowFog"),
      lua::Method<&CreateFogTexture::PlayFogAnim>("PlayFogAnim"),
      lua::Method<&CreateFogTexture::AllFogAnimControl>("AllFogAnimControl"),
      lua::Property<&CreateFogTexture::fogTexture>("fogTexture"),
      lua::Property<&CreateFogTexture::colors>("colors"),
      lua::Property<&CreateFogTexture::disappearCurve>("disappearCurve"),
      lua::Property<&CreateFogTexture::materialPropertyBlock>("materialPropertyBlock"),
  };
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<CreateFogTexture, engine::Component>("CreateFogTexture", kMembers);
  return kClass;
}

}  // namespace ashen
