/*
 * Changes a text field's font and fits its text to its height. The button and label versions look
 * up their title and go through the same fitting code.
 */
#include "ui/g_text_field_ext.h"

namespace ashen {
namespace {

constexpr auto kHeight = static_cast<std::int32_t>(ui::AutoSizeType::Height);

void fitTitle(ui::GComponent& owner, std::int32_t defaultType) {
  // A component without a text field named "title" is left as it is.
  if (auto* title = owner.GetChild<ui::GTextField>("title")) GTextFieldExt::SetFitMaxHeight(*title, defaultType);
}

}  // namespace

void GTextFieldExt::SetFont(ui::GTextField& textField, const std::string& fontName, bool isBold) {
  // Editing a copy of the current format keeps its other settings.
  ui::TextFormat format = textField.textFormat();
  format.font = fontName;
  format.bold = isBold;
  textField.SetTextFormat(std::move(format));
}

void GTextFieldExt::SetFitMaxHeight(ui::GTextField& textField) { SetFitMaxHeight(textField, kHeight); }

void GTextFieldExt::SetFitMaxHeight(ui::GTextField& textField, std::int32_t defaultType) {
  const auto mode = static_cast<ui::AutoSizeType>(defaultType);
  // An earlier call may have left the field shrinking, so the mode is restored before measuring.
  // Text 55 high in a field 40 high then shrinks; text 30 high keeps the mode.
  if (textField.autoSize() != mode) textField.SetAutoSize(mode);
  if (textField.textHeight() > textField.height()) textField.SetAutoSize(ui::AutoSizeType::Shrink);
}

void GButtonExt::SetFitMaxHeight(ui::GComponent& button) { fitTitle(button, kHeight); }
void GButtonExt::SetFitMaxHeight(ui::GComponent& button, std::int32_t defaultType) { fitTitle(button, defaultType); }
void GLableExt::SetFitMaxHeight(ui::GComponent& label) { fitTitle(label, kHeight); }
void GLableExt::SetFitMaxHeight(ui::GComponent& label, std::int32_t defaultType) { fitTitle(label, defaultType); }

}  // namespace ashen
