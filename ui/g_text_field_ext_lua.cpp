// The Lua surface of the text-fitting helpers. Scripts hand in UI objects as GObject; one of the
// wrong kind is refused with a Lua error rather than read as another class.
#include <stdexcept>
#include <string>

#include "platform/lua/class_binding.h"
#include "ui/g_text_field_ext.h"

namespace ashen {
namespace {

// The pointer form of dynamic_cast gives null instead of throwing, which lets the error name both
// the expected kind and the object, as in "not a text field: icon".
template <typename T>
T& as(ui::GObject& object, const char* what) {
  auto* typed = dynamic_cast<T*>(&object);
  if (typed == nullptr) throw std::invalid_argument(std::string("not a ") + what + ": " + object.name());
  return *typed;
}

ui::GTextField& field(ui::GObject& object) { return as<ui::GTextField>(object, "text field"); }
// The check accepts every GComponent, not just buttons and labels; one without a title passes and
// is then left unchanged by the fitting.
ui::GComponent& component(ui::GObject& object) { return as<ui::GComponent>(object, "button or label"); }

void setFont(ui::GObject& object, const std::string& fontName, bool isBold) {
  GTextFieldExt::SetFont(field(object), fontName, isBold);
}
// The fitting functions come in pairs with distinct names, because taking the address of an
// overloaded function as a template argument would be ambiguous. Each pair is bound below under a
// single Lua name, with the auto-size type as the extra argument.
void fitText(ui::GObject& object) { GTextFieldExt::SetFitMaxHeight(field(object)); }
void fitTextAs(ui::GObject& object, std::int32_t type) { GTextFieldExt::SetFitMaxHeight(field(object), type); }
void fitButton(ui::GObject& object) { GButtonExt::SetFitMaxHeight(component(object)); }
void fitButtonAs(ui::GObject& object, std::int32_t type) { GButtonExt::SetFitMaxHeight(component(object), type); }
void fitLabel(ui::GObject& object) { GLableExt::SetFitMaxHeight(component(object)); }
void fitLabelAs(ui::GObject& object, std::int32_t type) { GLableExt::SetFitMaxHeight(component(object), type); }

}  // namespace

// The pointer parameter only selects the overload for its class and is not read. The tables are
// static so that the returned reference stays valid after the call.
const lua::ClassInfo& LuaClassOf(const GTextFieldExt*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&setFont>("SetFont"),
      lua::Function<&fitText, &fitTextAs>("SetFitMaxHeight"),
  };
  static constexpr lua::ClassInfo kClass{"GTextFieldExt", kMembers};
  return kClass;
}

const lua::ClassInfo& LuaClassOf(const GButtonExt*) {
  static constexpr lua::Member kMembers[] = {lua::Function<&fitButton, &fitButtonAs>("SetFitMaxHeight")};
  static constexpr lua::ClassInfo kClass{"GButtonExt", kMembers};
  return kClass;
}

// Scripts must use the spelling "GLableExt", as the class is registered under exactly that name.
const lua::ClassInfo& LuaClassOf(const GLableExt*) {
  static constexpr lua::Member kMembers[] = {lua::Function<&fitLabel, &fitLabelAs>("SetFitMaxHeight")};
  static constexpr lua::ClassInfo kClass{"GLableExt", kMembers};
  return kClass;
}

}  // namespace ashen
