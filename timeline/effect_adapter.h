// EffectAdapter: sits on the root of an effect and adds the richer "mid" and "high" layers that
// the effect's configured level and the device level allow, fetched through the resource
// facade's Lua-side download, then rebinds the effect's timeline to the new objects.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class_info.h"
#include "platform/timeline/playable_director.h"

namespace ashen {

enum class PathEnum : std::int32_t {
  Common = 0,
  IdleBattle = 1,
  IdleShow = 2,
  Guide = 3,
  Vampire = 4,
  Hunter = 5,
  Master = 6,
  Werewolf = 7,
  DynPrefab = 8,
  AnyDynRes = 9,
};

// What the editor sets on an effect before it comes to life.
struct EffectAdapterSettings {
  std::int32_t confLv = 1;
  std::string dirName;
  PathEnum currentPath = PathEnum::Common;
  std::int32_t minLv = 1;
};

class EffectAdapter : public engine::Component {
 public:
  // The resource folder of each PathEnum value, by value.
  static constexpr std::array<std::string_view, 10> pathList{
      "Effect/Common", "Effect/IdleBattle", "DisplayHeroEffect", "Effect/Guide",       "Effect/Vampire",
      "Effect/Hunter", "Effect/Master",     "Effect/Werewolf",   "DynamicRes/Prefabs", ""};

  EffectAdapter() = default;
  explicit EffectAdapter(EffectAdapterSettings settings);

  std::int32_t gpuLevel = 1;
  std::int32_t confLv = 1;
  std::string dirName;
  std::int32_t minLv = 1;
  PathEnum currentPath = PathEnum::Common;
  std::optional<std::string> midPath;
  std::optional<std::string> highPath;

  void InitEffect();
  void LoadExtEff();
  std::string GetEffectPath(const std::string& folderName, const std::string& name) const;
  // Makes path available through the Lua-side download, then attaches its template under root,
  // passes the object to callback and rebinds the timeline.
  void LoadEffectByLua(const std::string& path, const std::string& name,
                       std::function<void(engine::GameObject*)> callback);
  engine::GameObject* LoadEffSync(const std::string& path, const std::string& name);
  void BindTimeline();

  engine::Transform* root() const;
  timeline::PlayableDirector* director() const;
  engine::GameObject* midObj() const { return midObj_.lock().get(); }
  engine::GameObject* highObj() const { return highObj_.lock().get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void loadLayer(std::string_view suffix, std::optional<std::string>& layerPath,
                 std::weak_ptr<engine::GameObject>& layerObject);
  // The template at path as a child of root, named name; null when the adapter is gone or off.
  engine::GameObject* attach(const std::string& path, const std::string& name);
  engine::GameObject* childOfRoot(const std::string& name) const;

  std::weak_ptr<const engine::Transform> root_;
  std::weak_ptr<timeline::PlayableDirector> director_;
  std::weak_ptr<engine::GameObject> midObj_;
  std::weak_ptr<engine::GameObject> highObj_;
};

const lua::ClassInfo& LuaClassOf(const EffectAdapter*);

}  // namespace ashen
