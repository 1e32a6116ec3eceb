// Text fitting for text fields, and for the title of a button or label: the field keeps the
// height mode while its text fits and shrinks the text once it does not.
#pragma once

#include <cstdint>
#include <string>

#include "platform/lua/class_info.h"
#include "platform/ui/g_component.h"
#include "platform/ui/g_text_field.h"

namespace ashen {

class GTextFieldExt {
 public:
  static void SetFont(ui::GTextField& textField, const std::string& fontName, bool isBold);
  static void SetFitMaxHeight(ui::GTextField& textField);
  // `defaultType` takes the place of the height mode (2).
  static void SetFitMaxHeight(ui::GTextField& textField, std::int32_t defaultType);
};

// A button's or label's title text field is its child named "title".
class GButtonExt {
 public:
  static void SetFitMaxHeight(ui::GComponent& button);
  static void SetFitMaxHeight(ui::GComponent& button, std::int32_t defaultType);
};

class GLableExt {
 public:
  static void SetFitMaxHeight(ui::GComponent& label);
  static void SetFitMaxHeight(ui::GComponent& label, std::int32_t defaultType);
};

const lua::ClassInfo& LuaClassOf(const GTextFieldExt*);
const lua::ClassInfo& LuaClassOf(const GButtonExt*);
const lua::ClassInfo& LuaClassOf(const GLableExt*);

}  // namespace ashen
