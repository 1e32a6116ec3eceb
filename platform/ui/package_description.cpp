// Reads a package description. Every fault is reported with the path of the member at fault
// ("items[2].children[0].type"), and nothing in the text can make the reader recurse without
// bound or loop: nesting is limited and item references are checked for cycles.
#include "platform/ui/package_description.h"

#include <algorithm>
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace ashen::ui {
namespace {

using Json = nlohmann::json;

// Deeper than any screen is laid out; keeps a hostile description from exhausting the stack.
constexpr int kMaxNesting = 64;
// Larger than any texture the renderer takes; keeps rectangles within float precision.
constexpr int kMaxPixels = 16384;

constexpr std::array<std::pair<ObjectType, std::string_view>, 10> kTypeNames{{
    {ObjectType::Component, "component"},
    {ObjectType::Loader, "loader"},
    {ObjectType::Loader3D, "loader3D"},
    {ObjectType::Text, "text"},
    {ObjectType::RichText, "richText"},
    {ObjectType::ProgressBar, "progressBar"},
    {ObjectType::Graph, "graph"},
    {ObjectType::Button, "button"},
    {ObjectType::Group, "group"},
    {ObjectType::Image, "image"},
}};

class DescriptionError : public std::runtime_error {
 public:
  DescriptionError(const std::string& path, const std::string& what) : std::runtime_error(path + ": " + what) {}
};

std::string member(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string element(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

const Json* find(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  return found != object.end() ? &*found : nullptr;
}

const Json& require(const Json& object, const std::string& path, std::string_view key) {
  const Json* value = find(object, key);
  if (value == nullptr) throw DescriptionError(member(path, key), "missing");
  return *value;
}

std::string readText(const Json& value, const std::string& path) {
  if (!value.is_string()) throw DescriptionError(path, "must be a text");
  return value.get<std::string>();
}

std::string requireNonEmpty(const Json& value, const std::string& path) {
  std::string text = readText(value, path);
  if (text.empty()) throw DescriptionError(path, "must not be empty");
  return text;
}

std::string requireText(const Json& object, const std::string& path, std::string_view key) {
  return requireNonEmpty(require(object, path, key), member(path, key));
}

std::optional<std::string> optionalText(const Json& object, const std::string& path, std::string_view key) {
  const Json* value = find(object, key);
  if (value == nullptr) return std::nullopt;
  return readText(*value, member(path, key));
}

std::optional<double> optionalNumber(const Json& object, const std::string& path, std::string_view key) {
  const Json* value = find(object, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_number()) throw DescriptionError(member(path, key), "must be a number");
  return value->get<double>();
}

std::optional<float> optionalFloat(const Json& object, const std::string& path, std::string_view key) {
  const auto number = optionalNumber(object, path, key);
  if (!number) return std::nullopt;
  return static_cast<float>(*number);
}

const Json& requireObject(const Json& value, const std::string& path) {
  if (!value.is_object()) throw DescriptionError(path, "must be an object");
  return value;
}

// An absent array reads as empty.
const Json& optionalArray(const Json& object, const std::string& path, std::string_view key) {
  static const Json kEmpty = Json::array();
  const Json* value = find(object, key);
  if (value == nullptr) return kEmpty;
  if (!value->is_array()) throw DescriptionError(member(path, key), "must be an array");
  return *value;
}

ObjectType readType(const Json& value, const std::string& path, bool imageAllowed) {
  const auto type = ParseObjectType(readText(value, path));
  if (!type || (*type == ObjectType::Image && !imageAllowed)) {
    throw DescriptionError(path, "unknown type \"" + value.get<std::string>() + "\"");
  }
  return *type;
}

ControllerDescription readController(const Json& value, const std::string& path) {
  requireObject(value, path);
  ControllerDescription controller;
  controller.name = requireText(value, path, "name");
  const Json& pages = optionalArray(value, path, "pages");
  for (std::size_t i = 0; i < pages.size(); ++i)
    controller.pages.push_back(readText(pages[i], element(member(path, "pages"), i)));
  if (const auto selected = optionalNumber(value, path, "selected")) {
    if (*selected < 0 || *selected >= static_cast<double>(std::max<std::size_t>(controller.pages.size(), 1))) {
      throw DescriptionError(member(path, "selected"), "is not a page");
    }
    controller.selected = static_cast<int>(*selected);
  }
  return controller;
}

void readMembers(const Json& value, const std::string& path, ObjectDescription& object, int depth);

ObjectDescription readChild(const Json& value, const std::string& path, int depth) {
  requireObject(value, path);
  ObjectDescription child;
  child.name = requireText(value, path, "name");
  if (const auto src = optionalText(value, path, "src")) {
    if (src->empty()) throw DescriptionError(member(path, "src"), "must not be empty");
    child.src = *src;
  } else {
    child.type = readType(require(value, path, "type"), member(path, "type"), false);
  }
  readMembers(value, path, child, depth);
  return child;
}

constexpr std::array<std::string_view, 4> kAutoSizeNames{"none", "both", "height", "shrink"};
constexpr int kMaxFontSize = 512;

std::array<std::uint8_t, 4> parseColor(const std::string& text, const std::string& path) {
  const bool hex = text.size() > 1 && text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!hex || text[0] != '#' || (text.size() != 7 && text.size() != 9)) {
    throw DescriptionError(path, "must be \"#rrggbb\" or \"#rrggbbaa\"");
  }
  std::array<std::uint8_t, 4> color{0, 0, 0, 255};
  for (std::size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
    color[channel] = static_cast<std::uint8_t>(std::stoi(text.substr(1 + channel * 2, 2), nullptr, 16));
  }
  return color;
}

void readTextFormat(const Json& value, const std::string& path, ObjectDescription& object) {
  object.font = optionalText(value, path, "font");
  if (const auto size = optionalNumber(value, path, "fontSize")) {
    if (*size < 1 || *size > kMaxFontSize) {
      throw DescriptionError(member(path, "fontSize"), "must be from 1 to " + std::to_string(kMaxFontSize));
    }
    object.fontSize = static_cast<int>(*size);
  }
  if (const auto color = optionalText(value, path, "color")) object.color = parseColor(*color, member(path, "color"));
  if (const Json* bold = find(value, "bold")) {
    if (!bold->is_boolean()) throw DescriptionError(member(path, "bold"), "must be true or false");
    object.bold = bold->get<bool>();
  }
  if (const auto mode = optionalText(value, path, "autoSize")) {
    const auto found = std::ranges::find(kAutoSizeNames, *mode);
    if (found == kAutoSizeNames.end()) throw DescriptionError(member(path, "autoSize"), "unknown mode \"" + *mode + "\"");
    object.autoSize = static_cast<int>(found - kAutoSizeNames.begin());
  }
}

void readMembers(const Json& value, const std::string& path, ObjectDescription& object, int depth) {
  if (depth > kMaxNesting) throw DescriptionError(path, "nested deeper than " + std::to_string(kMaxNesting));
  object.x = optionalFloat(value, path, "x").value_or(0.0f);
  object.y = optionalFloat(value, path, "y").value_or(0.0f);
  object.width = optionalFloat(value, path, "width");
  object.height = optionalFloat(value, path, "height");
  if (const Json* visible = find(value, "visible")) {
    if (!visible->is_boolean()) throw DescriptionError(member(path, "visible"), "must be true or false");
    object.visible = visible->get<bool>();
  }
  object.text = optionalText(value, path, "text");
  readTextFormat(value, path, object);
  object.url = optionalText(value, path, "url");
  object.title = optionalText(value, path, "title");
  object.value = optionalNumber(value, path, "value");
  object.max = optionalNumber(value, path, "max");

  const Json& children = optionalArray(value, path, "children");
  const Json& controllers = optionalArray(value, path, "controllers");
  if (!children.empty() || !controllers.empty()) {
    if (!object.src.empty())
      throw DescriptionError(path, "a child with \"src\" has the children and controllers of its item");
    if (!HasChildren(object.type)) {
      throw DescriptionError(path, "only a component, button or progress bar has children and controllers");
    }
  }
  const std::string childrenPath = member(path, "children");
  for (std::size_t i = 0; i < children.size(); ++i) {
    object.children.push_back(readChild(children[i], element(childrenPath, i), depth + 1));
  }
  const std::string controllersPath = member(path, "controllers");
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    object.controllers.push_back(readController(controllers[i], element(controllersPath, i)));
  }
}

std::optional<PixelRect> optionalRect(const Json& object, const std::string& path, std::string_view key) {
  const Json* value = find(object, key);
  if (value == nullptr) return std::nullopt;
  const std::string rectPath = member(path, key);
  if (!value->is_array() || value->size() != 4) throw DescriptionError(rectPath, "must be [x, y, width, height]");
  std::array<float, 4> parts{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Json& part = (*value)[i];
    if (!part.is_number() || part.get<double>() < 0 || part.get<double>() > kMaxPixels) {
      throw DescriptionError(element(rectPath, i), "must be a number from 0 to " + std::to_string(kMaxPixels));
    }
    parts[i] = part.get<float>();
  }
  return PixelRect{parts[0], parts[1], parts[2], parts[3]};
}

ImageDescription readImage(const Json& value, const std::string& path, const std::vector<std::string>& atlases) {
  ImageDescription image;
  image.atlas = optionalText(value, path, "atlas").value_or(std::string());
  if (!image.atlas.empty() && std::ranges::find(atlases, image.atlas) == atlases.end()) {
    throw DescriptionError(member(path, "atlas"), "no atlas \"" + image.atlas + "\" in \"atlases\"");
  }
  image.rect = optionalRect(value, path, "rect");
  image.scale9 = optionalRect(value, path, "scale9");
  return image;
}

PackageItemDescription readItem(const Json& value, const std::string& path, const std::vector<std::string>& atlases) {
  requireObject(value, path);
  PackageItemDescription item;
  item.id = requireText(value, path, "id");
  item.name = requireText(value, path, "name");
  item.content.type = readType(require(value, path, "type"), member(path, "type"), true);
  item.content.name = item.name;
  readMembers(value, path, item.content, 0);
  if (item.content.type == ObjectType::Image) item.image = readImage(value, path, atlases);
  return item;
}

template <typename Key>
void requireUnique(const std::vector<PackageItemDescription>& items, Key key, std::string_view what) {
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!seen.insert(key(items[i])).second) {
      throw DescriptionError(element("items", i),
                             "duplicate item " + std::string(what) + " \"" + std::string(key(items[i])) + "\"");
    }
  }
}

// Resolves every "src" to its item and fills in the child's type. Refuses cycles, and objects
// that would nest deeper than the limit once the referenced items are built in place.
class ReferenceChecker {
 public:
  explicit ReferenceChecker(PackageDescription& description) : description_(description) {}

  void Check() {
    for (std::size_t i = 0; i < description_.items.size(); ++i) visitItem(i, 0);
  }

 private:
  static constexpr int kInProgress = -1;

  // The number of levels below the item's object when it is built.
  // `depth` is how deep the item is built in the object that refers to it; bounding it bounds
  // this recursion too.
  int visitItem(std::size_t index, int depth) {
    const std::string path = element("items", index);
    if (depth > kMaxNesting) throw DescriptionError(path, "nested deeper than " + std::to_string(kMaxNesting));
    if (const auto known = heights_.find(index); known != heights_.end()) {
      if (known->second == kInProgress) throw DescriptionError(path, "refers to itself through \"src\"");
      return known->second;
    }
    heights_[index] = kInProgress;
    const int height = visitChildren(description_.items[index].content, path, depth);
    if (height > kMaxNesting) throw DescriptionError(path, "nested deeper than " + std::to_string(kMaxNesting));
    heights_[index] = height;
    return height;
  }

  int visitChildren(ObjectDescription& object, const std::string& path, int depth) {
    const std::string childrenPath = member(path, "children");
    int height = 0;
    for (std::size_t i = 0; i < object.children.size(); ++i) {
      ObjectDescription& child = object.children[i];
      const std::string childPath = element(childrenPath, i);
      const int below =
          child.src.empty() ? visitChildren(child, childPath, depth + 1) : resolve(child, childPath, depth + 1);
      height = std::max(height, below + 1);
    }
    return height;
  }

  int resolve(ObjectDescription& child, const std::string& path, int depth) {
    const auto& items = description_.items;
    const auto found = std::ranges::find_if(items, [&child](const auto& item) { return item.id == child.src; });
    if (found == items.end()) throw DescriptionError(member(path, "src"), "no item \"" + child.src + "\"");
    if (!HasChildren(found->content.type)) {
      throw DescriptionError(member(path, "src"),
                             "item \"" + child.src + "\" is not a component, button or progress bar");
    }
    child.type = found->content.type;
    return visitItem(static_cast<std::size_t>(found - items.begin()), depth);
  }

  PackageDescription& description_;
  std::map<std::size_t, int> heights_;
};

PackageDescription readPackage(const Json& root) {
  requireObject(root, "package");
  PackageDescription description;
  description.name = requireText(root, "", "name");
  description.id = requireText(root, "", "id");
  const Json& atlases = optionalArray(root, "", "atlases");
  for (std::size_t i = 0; i < atlases.size(); ++i) {
    description.atlases.push_back(requireNonEmpty(atlases[i], element("atlases", i)));
  }
  const Json& items = require(root, "", "items");
  if (!items.is_array()) throw DescriptionError("items", "must be an array");
  for (std::size_t i = 0; i < items.size(); ++i) description.items.push_back(readItem(items[i], element("items", i), description.atlases));
  requireUnique(
      description.items, [](const auto& item) -> std::string_view { return item.id; }, "id");
  requireUnique(
      description.items, [](const auto& item) -> std::string_view { return item.name; }, "name");
  ReferenceChecker(description).Check();
  return description;
}

}  // namespace

std::string_view ObjectTypeName(ObjectType type) {
  for (const auto& [known, name] : kTypeNames) {
    if (known == type) return name;
  }
  return {};
}

std::optional<ObjectType> ParseObjectType(std::string_view name) {
  for (const auto& [type, known] : kTypeNames) {
    if (known == name) return type;
  }
  return std::nullopt;
}

bool HasChildren(ObjectType type) {
  return type == ObjectType::Component || type == ObjectType::Button || type == ObjectType::ProgressBar;
}

const PackageItemDescription* PackageDescription::FindItemById(std::string_view itemId) const {
  const auto found = std::ranges::find_if(items, [itemId](const auto& item) { return item.id == itemId; });
  return found != items.end() ? &*found : nullptr;
}

PackageDescriptionResult ParsePackageDescription(std::string_view text) {
  try {
    return {readPackage(Json::parse(text)), {}};
  } catch (const Json::parse_error& error) {
    return {std::nullopt, std::string("not JSON: ") + error.what()};
  } catch (const Json::exception& error) {
    return {std::nullopt, error.what()};
  } catch (const DescriptionError& error) {
    return {std::nullopt, error.what()};
  }
}

}  // namespace ashen::ui
