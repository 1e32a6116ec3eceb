// Which class the UI builds for what: classes bound to package items by address (a screen's
// own component class), and the client's own loader class for every loader in every package.
// Without a binding the UI builds its own class for the object's type.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/g_component.h"
#include "platform/ui/g_loader.h"
#include "platform/ui/package_description.h"

namespace ashen::ui {

struct PackageItem;

class UIObjectFactory {
 public:
  using ComponentCreator = std::function<std::shared_ptr<GComponent>()>;
  using LoaderCreator = std::function<std::shared_ptr<GLoader>()>;

  // Objects of the item at `url` are built by `creator`. The class must be of the item's type
  // (a GButton for a button item...); one that is not is logged and the UI's own class is used.
  static void SetPackageItemExtension(std::string url, ComponentCreator creator);
  template <typename T>
  static void SetPackageItemExtension(std::string url) {
    SetPackageItemExtension(std::move(url), [] { return std::make_shared<T>(); });
  }

  static void SetLoaderExtension(LoaderCreator creator);
  template <typename T>
  static void SetLoaderExtension() {
    SetLoaderExtension([] { return std::make_shared<T>(); });
  }

  // Forgets every binding, the loader class included.
  static void Clear();

  // A new, empty object for `item`, of its bound class when it has one.
  static std::shared_ptr<GObject> NewObject(const PackageItem& item);
  // A new, empty object of the UI's class for `type` (the loader class for loaders); null for
  // a picture.
  static std::shared_ptr<GObject> NewObject(ObjectType type);
};

}  // namespace ashen::ui
