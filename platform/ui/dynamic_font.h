// A UI font over a font asset of the game. Texts name fonts by the alias the font is registered
// under in FontManager, which may differ from the font's own name (a replaced font).
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/ui/font_face.h"

namespace ashen::ui {

class DynamicFont {
 public:
  DynamicFont(std::string name, std::string assetName, std::shared_ptr<FontFace> face = nullptr)
      : name_(std::move(name)), assetName_(std::move(assetName)), face_(std::move(face)) {}

  const std::string& name() const { return name_; }
  // The font asset the glyphs come from.
  const std::string& assetName() const { return assetName_; }
  // The face the glyphs are drawn from; null for a font whose file could not be read, whose texts
  // draw with the built-in face.
  const std::shared_ptr<FontFace>& face() const { return face_; }
  // Crisp rendering sharpens small glyphs; small screens draw better without it.
  bool keepCrisp() const { return keepCrisp_; }
  void SetKeepCrisp(bool keepCrisp) { keepCrisp_ = keepCrisp; }

 private:
  std::string name_;
  std::string assetName_;
  std::shared_ptr<FontFace> face_;
  bool keepCrisp_ = true;
};

}  // namespace ashen::ui
