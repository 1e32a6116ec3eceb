// The Lua surface of FUIController and its Lua side: the table a module's "New" makes for the
// controller (or a table the script gives), and the life-cycle functions read from it once.
#include <array>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "lua/x_lua_mgr.h"
#include "platform/lua/class_binding.h"
#include "platform/lua/lua_function.h"
#include "platform/lua/lua_table.h"
#include "ui/fui_controller.h"

namespace ashen {
namespace {

using Moment = FUIController::Moment;

// By Moment, then the dispose function last.
constexpr std::array<const char*, 5> kMomentFunctions{"OnInit", "DoOpenAnim", "OnOpen", "DoCloseAnim", "OnClose"};

std::optional<lua::LuaFunction> functionOf(const lua::LuaTable& table, const char* name) {
  const auto value = table.Get<lua::LuaRef>(std::string(name));
  if (value.Type() != LUA_TFUNCTION) return std::nullopt;
  return value.As<lua::LuaFunction>();
}

class LuaScript final : public FUIController::Script {
 public:
  LuaScript(lua::LuaTable table, const char* disposeName) : table_(std::move(table)) {
    for (std::size_t moment = 0; moment < kMomentFunctions.size(); ++moment) {
      functions_[moment] = functionOf(table_, kMomentFunctions[moment]);
    }
    dispose_ = functionOf(table_, disposeName);
  }

  void BindChild(const std::string& name, const std::shared_ptr<ui::GObject>& child) override {
    guarded([&] { table_.Set(name, child); });
  }

  void Call(Moment moment) override {
    const auto& function = functions_[static_cast<std::size_t>(moment)];
    if (!function) return;
    const bool withOpenArgs = moment == Moment::OpenAnim || moment == Moment::Open;
    guarded([&] {
      if (!withOpenArgs) {
        function->Call(table_);
      } else if (openArgs_) {
        function->CallUnpacked(std::span<const lua::LuaRef>(*openArgs_));
      } else {
        function->Call();
      }
    });
  }

  // [the table, args...]
  void SetOpenArgs(std::vector<lua::LuaRef> args) {
    std::vector<lua::LuaRef> all;
    all.push_back(table_.Clone());
    for (auto& arg : args) all.push_back(std::move(arg));
    openArgs_ = std::move(all);
  }

  void Dispose() override {
    for (auto& function : functions_) function.reset();
    openArgs_.reset();
    if (auto dispose = std::exchange(dispose_, std::nullopt)) guarded([&] { dispose->Call(table_); });
    table_.Reset();
  }

 private:
  // A script error is the script's: logged, and the window goes on.
  template <typename Body>
  static void guarded(const Body& body) {
    try {
      body();
    } catch (const std::exception& error) {
      Log::Error("{0}", error.what());
    }
  }

  lua::LuaTable table_;
  std::array<std::optional<lua::LuaFunction>, kMomentFunctions.size()> functions_;
  std::optional<lua::LuaFunction> dispose_;
  std::optional<std::vector<lua::LuaRef>> openArgs_;
};

std::shared_ptr<FUIController> withTable(const std::shared_ptr<FUIController>& controller, lua::LuaTable table,
                                         const char* disposeName) {
  if (table) controller->SetScript(std::make_unique<LuaScript>(std::move(table), disposeName));
  return controller;
}

std::shared_ptr<FUIController> newByModule(const std::string& pkgName, const std::string& uiName, bool isFull) {
  return NewFUIController(pkgName, uiName, isFull);
}

std::shared_ptr<FUIController> newWithTable(const lua::LuaTable& table, const std::string& pkgName,
                                            const std::string& uiName, bool isFull) {
  return withTable(std::make_shared<FUIController>(pkgName, uiName, isFull), table.Clone().As<lua::LuaTable>(),
                   "__OnDispose");
}

template <typename... Args>
void setArgs(FUIController& controller, Args&... args) {
  auto* script = dynamic_cast<LuaScript*>(controller.script());
  if (script == nullptr) return;
  std::vector<lua::LuaRef> list;
  (list.push_back(std::move(args)), ...);
  script->SetOpenArgs(std::move(list));
}

void setArgs0(FUIController& controller) { setArgs(controller); }
void setArgs1(FUIController& controller, lua::LuaRef a) { setArgs(controller, a); }
void setArgs2(FUIController& controller, lua::LuaRef a, lua::LuaRef b) { setArgs(controller, a, b); }
void setArgs3(FUIController& controller, lua::LuaRef a, lua::LuaRef b, lua::LuaRef c) { setArgs(controller, a, b, c); }

void show(FUIController& controller) { controller.Show(); }
void hide(FUIController& controller) { controller.Hide(); }
void dispose(FUIController& controller) { controller.Dispose(); }
bool isShowing(const FUIController& controller) { return controller.isShowing(); }

}  // namespace

std::shared_ptr<FUIController> NewFUIController(const std::string& pkgName, const std::string& uiName, bool isFull) {
  auto controller = std::make_shared<FUIController>(pkgName, uiName, isFull);
  lua::LuaTable table;
  try {
    table = XLuaMgr::Instance().CreateByNew(FUIController::ModulePath(pkgName, uiName), controller);
  } catch (const std::exception& error) {
    Log::Error("{0}", error.what());
  }
  return withTable(controller, std::move(table), "OnDispose");
}

const lua::ClassInfo& LuaClassOf(const FUIController*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&newByModule, &newWithTable>("New"),
      lua::Method<&setArgs0, &setArgs1, &setArgs2, &setArgs3>("SetArgs"),
      lua::Method<&show>("Show"),
      lua::Method<&hide>("Hide"),
      lua::Method<&dispose>("Dispose"),
      lua::Property<&isShowing>("isShowing"),
      lua::Property<&FUIController::key>("key"),
      lua::Property<&FUIController::uiType>("uiType"),
      lua::Property<&FUIController::pkgName>("_pkgName"),
      lua::Property<&FUIController::uiName>("_uiName"),
      lua::Property<&FUIController::isFull>("_isFull"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<FUIController, ui::GObject>("FUIController", kMembers);
  return kClass;
}

}  // namespace ashen
