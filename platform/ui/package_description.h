// The description of a UI package, as the package's description file holds it: JSON text of
// this form (every member not marked required may be left out):
//
//   {
//     "name": "HotUpdate",                  required, unique among added packages
//     "id": "lv85zl28",                     required, unique; item addresses start with it
//     "atlases": ["atlas0"],                the textures of the package's resource bundle, by
//                                           object name; none by default
//     "items": [                            required
//       {
//         "id": "lqshx2v18j",               required, unique in the package
//         "name": "UIHotUpdate",            required, unique in the package
//         "type": "component",              required: an object type (below) or "image"
//         ...object members (below) describing the item's content
//       }
//     ]
//   }
//
// An item's address is "ui://" + package id + item id. An "image" item is a picture that
// loaders show by its address; every other item can be created as an object. An image names
// where its pixels are:
//   "atlas"     one of the package's "atlases"; an image without one has no pixels
//   "rect"      [x, y, width, height] in the atlas, pixels, y downwards; the whole atlas when
//               left out
//   "scale9"    [x, y, width, height] of the stretched centre, in the image's own pixels; the
//               four borders around it keep their size (a nine-slice grid)
//
// Object members, for items and for the children of components:
//   "type"      "component", "loader", "loader3D", "text", "richText", "progressBar", "graph",
//               "button" or "group"; required, except for a child with "src"
//   "name"      text; required for a child. Children are found by name.
//   "x", "y", "width", "height"   numbers, design pixels, 0 by default
//   "visible"   bool, true by default
//   "text"      text fields and rich text fields, with their text format:
//   "font"      the name a font is registered under; the built-in font by default
//   "fontSize"  pixels, 1 to 512; 24 by default
//   "color"     "#rrggbb" or "#rrggbbaa"; black by default
//   "bold"      bool
//   "autoSize"  "none", "both" (the default: the field grows with its text), "height", "shrink"
//   "url"       loaders and 3D loaders: the address of what they show
//   "title"     buttons
//   "value", "max"   progress bars; 0 and 100 by default
//   "children"  component, button and progress bar: an array of child objects, in drawing order
//   "controllers"    the same kinds: [{ "name": text, "pages": [page names], "selected": index }]
//   "src"       a child only: the id of a component, button or progress bar item of the same
//               package. The child is that item's object (of the class bound to the item, if
//               any) with the child's own name, place, visibility and, when given, size, text,
//               title, url, value and max. References may not form a cycle.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ashen::ui {

enum class ObjectType { Component, Loader, Loader3D, Text, RichText, ProgressBar, Graph, Button, Group, Image };

// The type's name in the description; the inverse of ParseObjectType.
std::string_view ObjectTypeName(ObjectType type);
std::optional<ObjectType> ParseObjectType(std::string_view name);
// Component, button and progress bar: the types with children and controllers.
bool HasChildren(ObjectType type);

struct ControllerDescription {
  std::string name;
  std::vector<std::string> pages;
  int selected = 0;
};

struct ObjectDescription {
  ObjectType type = ObjectType::Component;
  std::string name;
  std::string src;
  float x = 0;
  float y = 0;
  std::optional<float> width;
  std::optional<float> height;
  bool visible = true;
  std::optional<std::string> text;
  std::optional<std::string> font;
  std::optional<int> fontSize;
  // Red, green, blue, alpha.
  std::optional<std::array<std::uint8_t, 4>> color;
  std::optional<bool> bold;
  // 0 none, 1 both, 2 height, 3 shrink.
  std::optional<int> autoSize;
  std::optional<std::string> url;
  std::optional<std::string> title;
  std::optional<double> value;
  std::optional<double> max;
  std::vector<ObjectDescription> children;
  std::vector<ControllerDescription> controllers;
};

// A rectangle in pixels, y downwards.
struct PixelRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  bool operator==(const PixelRect&) const = default;
};

struct ImageDescription {
  std::string atlas;
  std::optional<PixelRect> rect;
  std::optional<PixelRect> scale9;
};

struct PackageItemDescription {
  std::string id;
  std::string name;
  ObjectDescription content;
  // Image items only.
  ImageDescription image;
};

struct PackageDescription {
  std::string name;
  std::string id;
  std::vector<std::string> atlases;
  std::vector<PackageItemDescription> items;

  const PackageItemDescription* FindItemById(std::string_view itemId) const;
};

// The description, or the reason it is not one: where in the text the fault is and what it is.
struct PackageDescriptionResult {
  std::optional<PackageDescription> description;
  std::string error;
};

PackageDescriptionResult ParsePackageDescription(std::string_view text);

}  // namespace ashen::ui
