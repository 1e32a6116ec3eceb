// A UI font over a font asset of the game. Texts name fonts by the alias the font is registered
// under in FontManager, which may differ from the font's own name (a replaced font).
#pragma once

#include <string>
#include <utility>

namespace ashen::ui {

class DynamicFont {
 public:
  DynamicFont(std::string name, std::string assetName) : name_(std::move(name)), assetName_(std::move(assetName)) {}

  const std::string& name() const { return name_; }
  // The font asset the glyphs come from.
  const std::string& assetName() const { return assetName_; }
  // Crisp rendering sharpens small glyphs; small screens draw better without it.
  bool keepCrisp() const { return keepCrisp_; }
  void SetKeepCrisp(bool keepCrisp) { keepCrisp_ = keepCrisp; }

 private:
  std::string name_;
  std::string assetName_;
  bool keepCrisp_ = true;
};

}  // namespace ashen::ui
