// The Lua surface of per-renderer overrides: values set by property name, read back by name.
#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"
#include "platform/render/property_sheet.h"
#include "platform/render/texture.h"

namespace ashen::render {
namespace {

// Each wrapper has a single signature with the block first, so the binding table can name it
// without choosing between setting by name and setting by property id, as Blit does.
void SetFloat(MaterialPropertyBlock& block, const std::string& name, float value) { block.SetFloat(name, value); }
void SetColor(MaterialPropertyBlock& block, const std::string& name, const glm::vec4& value) { block.SetColor(name, value); }
void SetTexture(MaterialPropertyBlock& block, const std::string& name, const std::shared_ptr<Texture>& texture) {
  block.SetTexture(name, texture);
}
// The getters take a const block: reading leaves the overrides as they are.
float GetFloat(const MaterialPropertyBlock& block, const std::string& name) { return block.GetFloat(name); }
glm::vec4 GetColor(const MaterialPropertyBlock& block, const std::string& name) { return block.GetColor(name); }
void Clear(MaterialPropertyBlock& block) { block.Clear(); }

}  // namespace

// Both tables are function-local statics, so every call returns the same ClassInfo and the
// reference outlives the call.
const lua::ClassInfo& LuaClassOf(const MaterialPropertyBlock*) {
  static constexpr lua::Member kMembers[] = {
      lua::Method<&SetFloat>("SetFloat"), lua::Method<&SetColor>("SetColor"), lua::Method<&SetTexture>("SetTexture"),
      lua::Method<&GetFloat>("GetFloat"), lua::Method<&GetColor>("GetColor"), lua::Method<&Clear>("Clear"),
  };
  static constexpr lua::ClassInfo kClass{"MaterialPropertyBlock", kMembers};
  return kClass;
}

}  // namespace ashen::render
