#include "platform/ui/ui_package.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/bundle/text_asset.h"
#include "platform/log/engine_log.h"
#include "platform/ui/g_button.h"
#include "platform/ui/g_loader_3d.h"
#include "platform/ui/g_progress_bar.h"
#include "platform/ui/g_text_field.h"
#include "platform/ui/ui_object_factory.h"
#include "platform/ui/ui_root.h"

namespace ashen::ui {
namespace {

constexpr std::string_view kUrlScheme = "ui://";

std::vector<std::unique_ptr<UIPackage>>& packages() {
  static std::vector<std::unique_ptr<UIPackage>> instance;
  return instance;
}

void logError(const std::string& text) { log::EngineLog::Write(log::LogKind::Error, "UIPackage: " + text); }

template <typename Predicate>
UIPackage* findPackage(Predicate matches) {
  const auto& all = packages();
  const auto found = std::ranges::find_if(all, [&matches](const auto& package) { return matches(*package); });
  return found != all.end() ? found->get() : nullptr;
}

void applyTextFormat(GTextField& text, const ObjectDescription& description) {
  if (description.text) text.SetText(*description.text);
  TextFormat format = text.textFormat();
  if (description.font) format.font = *description.font;
  if (description.fontSize) format.size = *description.fontSize;
  if (description.bold) format.bold = *description.bold;
  if (description.color) {
    const auto& [r, g, b, a] = *description.color;
    format.color = glm::u8vec4(r, g, b, a);
  }
  text.SetTextFormat(std::move(format));
  if (description.autoSize) text.SetAutoSize(static_cast<AutoSizeType>(*description.autoSize));
}

// Sets what the description gives; what it leaves out keeps the object's value.
void applyProperties(GObject& object, const ObjectDescription& description) {
  object.SetName(description.name);
  object.SetPosition(description.x, description.y);
  object.SetSize(description.width.value_or(object.width()), description.height.value_or(object.height()));
  object.SetVisible(description.visible);
  if (auto* text = dynamic_cast<GTextField*>(&object)) applyTextFormat(*text, description);
  if (auto* loader = dynamic_cast<GLoader*>(&object); loader != nullptr && description.url)
    loader->SetUrl(*description.url);
  if (auto* loader = dynamic_cast<GLoader3D*>(&object); loader != nullptr && description.url)
    loader->SetUrl(*description.url);
  if (auto* button = dynamic_cast<GButton*>(&object); button != nullptr && description.title) {
    button->SetTitle(*description.title);
  }
  if (auto* bar = dynamic_cast<GProgressBar*>(&object)) {
    if (description.max) bar->SetMax(*description.max);
    if (description.value) bar->SetValue(*description.value);
  }
}

}  // namespace

UIPackage::UIPackage(PackageDescription description)
    : name_(std::move(description.name)), id_(std::move(description.id)), atlasNames_(std::move(description.atlases)) {
  items_.reserve(description.items.size());
  for (auto& item : description.items) {
    std::string url = std::string(kUrlScheme) + id_ + item.id;
    items_.push_back({this, std::move(item.id), std::move(item.name), std::move(url), std::move(item.content),
                      std::move(item.image)});
  }
}

UIPackage* UIPackage::AddPackageFromBytes(std::string_view description) {
  auto parsed = ParsePackageDescription(description);
  if (!parsed.description) {
    logError("bad package description: " + parsed.error);
    return nullptr;
  }
  if (UIPackage* existing = GetById(parsed.description->id)) return existing;
  if (GetByName(parsed.description->name) != nullptr) {
    logError("a package named " + parsed.description->name + " is already added");
    return nullptr;
  }
  packages().push_back(std::make_unique<UIPackage>(std::move(*parsed.description)));
  return packages().back().get();
}

UIPackage* UIPackage::AddPackage(const std::shared_ptr<bundle::Bundle>& descriptionBundle,
                                 std::shared_ptr<bundle::Bundle> resourceBundle) {
  if (descriptionBundle == nullptr || !descriptionBundle->isValid()) {
    logError("no description bundle");
    return nullptr;
  }
  const auto& entries = descriptionBundle->entries();
  const auto text = std::ranges::find_if(entries, [](const auto& entry) { return entry.type == bundle::ObjectType::TextAsset; });
  const auto asset = text != entries.end() ? descriptionBundle->LoadObject<bundle::TextAsset>(text->name) : nullptr;
  if (asset == nullptr) {
    logError("the bundle " + descriptionBundle->name() + " holds no package description");
    return nullptr;
  }
  UIPackage* package = AddPackageFromBytes(asset->text());
  if (package != nullptr && !package->hasResBundle()) package->ReloadAssets(std::move(resourceBundle));
  return package;
}

UIPackage* UIPackage::AddPackage(const std::filesystem::path& descriptionFile) {
  std::ifstream in(descriptionFile, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.is_open() || in.bad()) {
    logError("cannot read package description " + descriptionFile.string());
    return nullptr;
  }
  return AddPackageFromBytes(text);
}

void UIPackage::RemovePackage(std::string_view nameOrId) {
  std::erase_if(packages(),
                [nameOrId](const auto& package) { return package->name() == nameOrId || package->id() == nameOrId; });
}

void UIPackage::RemoveAllPackages() { packages().clear(); }

UIPackage* UIPackage::GetByName(std::string_view name) {
  return findPackage([name](const UIPackage& package) { return package.name() == name; });
}

UIPackage* UIPackage::GetById(std::string_view id) {
  return findPackage([id](const UIPackage& package) { return package.id() == id; });
}

const PackageItem* UIPackage::GetItemByURL(std::string_view url) {
  if (!url.starts_with(kUrlScheme)) return nullptr;
  const std::string_view address = url.substr(kUrlScheme.size());
  for (const auto& package : packages()) {
    if (address.starts_with(package->id())) {
      if (const PackageItem* item = package->GetItemById(address.substr(package->id().size()))) return item;
    }
  }
  return nullptr;
}

std::string UIPackage::GetItemURL(std::string_view packageName, std::string_view itemName) {
  const UIPackage* package = GetByName(packageName);
  const PackageItem* item = package != nullptr ? package->GetItem(itemName) : nullptr;
  return item != nullptr ? item->url : std::string();
}

std::shared_ptr<GObject> UIPackage::CreateObject(std::string_view packageName, std::string_view itemName) {
  const UIPackage* package = GetByName(packageName);
  if (package == nullptr) {
    logError("no package " + std::string(packageName));
    return nullptr;
  }
  return package->CreateObject(itemName);
}

std::shared_ptr<GObject> UIPackage::CreateObjectFromURL(std::string_view url) {
  const PackageItem* item = GetItemByURL(url);
  if (item == nullptr) {
    logError("no item " + std::string(url));
    return nullptr;
  }
  return item->owner->build(*item);
}

const PackageItem* UIPackage::GetItem(std::string_view itemName) const {
  const auto found = std::ranges::find_if(items_, [itemName](const auto& item) { return item.name == itemName; });
  return found != items_.end() ? &*found : nullptr;
}

const PackageItem* UIPackage::GetItemById(std::string_view itemId) const {
  const auto found = std::ranges::find_if(items_, [itemId](const auto& item) { return item.id == itemId; });
  return found != items_.end() ? &*found : nullptr;
}

std::shared_ptr<GObject> UIPackage::CreateObject(std::string_view itemName) const {
  const PackageItem* item = GetItem(itemName);
  if (item == nullptr) {
    logError("no item " + std::string(itemName) + " in package " + name_);
    return nullptr;
  }
  return build(*item);
}

void UIPackage::ReleaseAssets() {
  atlases_.clear();
  resBundle_.reset();
  atlasLoadFailed_ = false;
  UIRoot::Instance().MarkChanged();
}

void UIPackage::ReloadAssets(std::shared_ptr<bundle::Bundle> resourceBundle) {
  ReleaseAssets();
  if (resourceBundle == nullptr || !resourceBundle->isValid()) {
    logError("no resource bundle for package " + name_);
    atlasLoadFailed_ = !atlasNames_.empty();
    return;
  }
  resBundle_ = std::move(resourceBundle);
  for (const auto& atlasName : atlasNames_) {
    auto texture = resBundle_->LoadObject<render::Texture>(atlasName);
    if (texture == nullptr) {
      logError("atlas " + atlasName + " of package " + name_ + " is missing from bundle " + resBundle_->name());
      atlasLoadFailed_ = true;
    }
    atlases_.push_back(std::move(texture));
  }
}

std::shared_ptr<bundle::Bundle> UIPackage::resBundle() const {
  return resBundle_ != nullptr && resBundle_->isValid() ? resBundle_ : nullptr;
}

std::shared_ptr<render::Texture> UIPackage::GetAtlas(std::string_view atlasName) const {
  const auto found = std::ranges::find(atlasNames_, atlasName);
  if (found == atlasNames_.end()) return nullptr;
  const auto index = static_cast<std::size_t>(found - atlasNames_.begin());
  return index < atlases_.size() ? atlases_[index] : nullptr;
}

std::shared_ptr<GObject> UIPackage::build(const PackageItem& item) const {
  std::shared_ptr<GObject> object = UIObjectFactory::NewObject(item);
  if (object == nullptr) {
    logError("item " + item.url + " is a picture, not an object");
    return nullptr;
  }
  object->resourceURL_ = item.url;
  construct(*object, item.content);
  return object;
}

void UIPackage::construct(GObject& object, const ObjectDescription& description) const {
  applyProperties(object, description);
  auto* component = dynamic_cast<GComponent*>(&object);
  if (component == nullptr) return;
  for (const auto& child : description.children) component->AddChild(buildChild(child));
  for (const auto& controller : description.controllers) {
    component->AddController(std::make_unique<Controller>(controller.name, controller.pages, controller.selected));
  }
  component->OnConstructed();
}

// A child taken from an item is built as that item first, then given the child's own properties.
std::shared_ptr<GObject> UIPackage::buildChild(const ObjectDescription& child) const {
  if (child.src.empty()) {
    std::shared_ptr<GObject> object = UIObjectFactory::NewObject(child.type);
    if (object != nullptr) construct(*object, child);
    return object;
  }
  const PackageItem* item = GetItemById(child.src);
  std::shared_ptr<GObject> object = item != nullptr ? build(*item) : nullptr;
  if (object != nullptr) applyProperties(*object, child);
  return object;
}

}  // namespace ashen::ui
