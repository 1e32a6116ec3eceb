// The UI fonts made from the game's font assets: a font asset loaded through the resource
// facade becomes a UI font whose glyphs come from its file.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/dynamic_font.h"

namespace ashen {

// The UI font named `name` over the font asset at `assetPath`; null (logged) when the asset
// does not load. A file that is not a font gives a font without a face, whose texts draw with
// the built-in font.
std::shared_ptr<ui::DynamicFont> LoadUIFont(const std::string& name, const std::string& assetPath);

// As LoadUIFont for a font the content may leave out: null, with nothing logged, when the
// content's bundle list does not hold the font's bundle.
std::shared_ptr<ui::DynamicFont> LoadContentFont(const std::string& name, const std::string& assetPath);

}  // namespace ashen
