// KSGame: boots the game proper once resources are current, and drives the per-frame work of
// the game's services from then on. Added to Main's object by doEnterGame; a restart adds a new one.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "camera/touchable_controller_owner.h"
#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen {

class XLuaMgr;

class KSGame : public engine::Component, public TouchableControllerOwner {
 public:
  KSGame();

  static KSGame* Instance();
  engine::Transform& KSGmaeTransform() const { return *ksGameTrans_; }
  TouchableController* touchableController() override;

  // Font resource path and alias, in registration order.
  std::vector<std::pair<std::string, std::string>> fontDict;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void preLoadFont();
  // Requires "Init"; false, with the fault logged and marked, when it is missing or raises.
  bool runEntryScript(XLuaMgr& lua);
  void closeLoading();

  engine::Transform* ksGameTrans_ = nullptr;
  std::shared_ptr<TouchableController> touchableController_;
};

const lua::ClassInfo& LuaClassOf(const KSGame*);

}  // namespace ashen
