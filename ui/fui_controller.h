// FUIController: a window whose behaviour is a Lua table. The window's life-cycle moments call
// the table's functions of fixed names; children of the content whose names start with "_" are
// set in the table under their names. The Lua side lives behind Script (fui_controller_lua.cpp
// makes it), so the window's own logic carries no Lua.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/lua/class_info.h"
#include "platform/ui/window.h"

namespace ashen {

class FUIController : public ui::Window {
 public:
  enum class Moment { Init, OpenAnim, Open, CloseAnim, Close };

  // The Lua table and its functions. A missing function is skipped; a failing one is logged.
  class Script {
   public:
    virtual ~Script() = default;
    virtual void BindChild(const std::string& name, const std::shared_ptr<ui::GObject>& child) = 0;
    virtual void Call(Moment moment) = 0;
    // Drops the functions and the open arguments, calls the dispose function and drops the table.
    virtual void Dispose() = 0;
  };

  static constexpr std::string_view kChildPrefix = "_";

  // `uiName` may be a path ("Main/BagView"): the component is its last part.
  FUIController(std::string pkgName, std::string_view uiName, bool isFull);

  // "UI/" + package + "/" + the whole ui name.
  static std::string ModulePath(std::string_view pkgName, std::string_view uiName);
  // The part after the last "/".
  static std::string ComponentName(std::string_view uiName);

  void SetScript(std::unique_ptr<Script> script) { script_ = std::move(script); }
  Script* script() const { return script_.get(); }

  const std::string& pkgName() const { return pkgName_; }
  const std::string& uiName() const { return uiName_; }
  bool isFull() const { return isFull_; }

  std::string key;
  std::int32_t uiType = 0;

  void Dispose() override;

 protected:
  void OnInit() override;
  void DoShowAnimation() override;
  void OnShown() override;
  void DoHideAnimation() override;
  void OnHide() override;

 private:
  void call(Moment moment);

  std::string pkgName_;
  std::string uiName_;
  bool isFull_;
  std::unique_ptr<Script> script_;
};

// A controller with its Lua table: the table `New` of the module at ModulePath makes for the
// controller (fui_controller_lua.cpp).
std::shared_ptr<FUIController> NewFUIController(const std::string& pkgName, const std::string& uiName, bool isFull);

const lua::ClassInfo& LuaClassOf(const FUIController*);

}  // namespace ashen
