#include "platform/ui/ui_object_factory.h"

#include <map>
#include <string_view>
#include <utility>

#include "platform/log/engine_log.h"
#include "platform/ui/g_button.h"
#include "platform/ui/g_graph.h"
#include "platform/ui/g_group.h"
#include "platform/ui/g_loader_3d.h"
#include "platform/ui/g_progress_bar.h"
#include "platform/ui/g_rich_text_field.h"
#include "platform/ui/package_item.h"

namespace ashen::ui {
namespace {

struct Bindings {
  std::map<std::string, UIObjectFactory::ComponentCreator, std::less<>> items;
  UIObjectFactory::LoaderCreator loader;
};

Bindings& bindings() {
  static Bindings instance;
  return instance;
}

bool isOfType(const GObject& object, ObjectType type) {
  switch (type) {
    case ObjectType::Button: return dynamic_cast<const GButton*>(&object) != nullptr;
    case ObjectType::ProgressBar: return dynamic_cast<const GProgressBar*>(&object) != nullptr;
    case ObjectType::Component: return dynamic_cast<const GComponent*>(&object) != nullptr;
    default: return false;
  }
}

std::shared_ptr<GObject> newLoader() {
  if (const auto& creator = bindings().loader) {
    if (auto loader = creator()) return loader;
  }
  return std::make_shared<GLoader>();
}

}  // namespace

void UIObjectFactory::SetPackageItemExtension(std::string url, ComponentCreator creator) {
  bindings().items.insert_or_assign(std::move(url), std::move(creator));
}

void UIObjectFactory::SetLoaderExtension(LoaderCreator creator) { bindings().loader = std::move(creator); }

void UIObjectFactory::Clear() {
  bindings().items.clear();
  bindings().loader = nullptr;
}

std::shared_ptr<GObject> UIObjectFactory::NewObject(const PackageItem& item) {
  const auto& items = bindings().items;
  if (const auto found = items.find(item.url); found != items.end() && found->second) {
    std::shared_ptr<GObject> object = found->second();
    if (object != nullptr && isOfType(*object, item.type())) return object;
    log::EngineLog::Write(log::LogKind::Error, "UIObjectFactory: the class bound to " + item.url + " is not a " +
                                                         std::string(ObjectTypeName(item.type())));
  }
  return NewObject(item.type());
}

std::shared_ptr<GObject> UIObjectFactory::NewObject(ObjectType type) {
  switch (type) {
    case ObjectType::Component: return std::make_shared<GComponent>();
    case ObjectType::Loader: return newLoader();
    case ObjectType::Loader3D: return std::make_shared<GLoader3D>();
    case ObjectType::Text: return std::make_shared<GTextField>();
    case ObjectType::RichText: return std::make_shared<GRichTextField>();
    case ObjectType::ProgressBar: return std::make_shared<GProgressBar>();
    case ObjectType::Graph: return std::make_shared<GGraph>();
    case ObjectType::Button: return std::make_shared<GButton>();
    case ObjectType::Group: return std::make_shared<GGroup>();
    case ObjectType::Image: return nullptr;
  }
  return nullptr;
}

}  // namespace ashen::ui
