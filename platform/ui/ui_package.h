// UI packages: the registry of added packages and the building of objects from their items.
// A package is added from its description (see package_description.h), found by name, id or
// item address, and removed by name or id. Objects are built by UIObjectFactory's rules, so an
// item bound to a class is built as that class.
//
// A package shipped in bundles has a description bundle, whose first text asset is the
// description, and a resource bundle holding the textures the description lists in "atlases"
// (a package without atlases of its own gives its description bundle as both). Its assets (the
// textures and the resource bundle) can be released while the package stays added, and reloaded
// from a resource bundle later.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/bundle.h"
#include "platform/render/texture.h"
#include "platform/ui/g_object.h"
#include "platform/ui/package_item.h"

namespace ashen::ui {

class UIPackage {
 public:
  // Adds the package described by `description` and returns it. A package with the same id
  // that is already added is returned as it is. A faulty description, or a name that another
  // package holds, is logged to the engine log and gives null.
  static UIPackage* AddPackageFromBytes(std::string_view description);
  // The same, with the description read from a file (an error when it cannot be read).
  static UIPackage* AddPackage(const std::filesystem::path& descriptionFile);
  // The same, with the description from the description bundle and the textures from the
  // resource bundle. A missing bundle or description is logged and gives null; a missing texture
  // is logged and leaves the package added with its atlas failed.
  static UIPackage* AddPackage(const std::shared_ptr<bundle::Bundle>& descriptionBundle,
                               std::shared_ptr<bundle::Bundle> resourceBundle);
  // By name or id. Objects already built from the package stay usable.
  static void RemovePackage(std::string_view nameOrId);
  static void RemoveAllPackages();

  static UIPackage* GetByName(std::string_view name);
  static UIPackage* GetById(std::string_view id);
  static const PackageItem* GetItemByURL(std::string_view url);
  // The address of the item named `itemName` in the package named `packageName`; empty when none.
  static std::string GetItemURL(std::string_view packageName, std::string_view itemName);

  // A new object of the named item, or null (logged) when there is no such package or item or
  // the item is a picture.
  static std::shared_ptr<GObject> CreateObject(std::string_view packageName, std::string_view itemName);
  static std::shared_ptr<GObject> CreateObjectFromURL(std::string_view url);

  explicit UIPackage(PackageDescription description);

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  const std::vector<PackageItem>& items() const { return items_; }
  const PackageItem* GetItem(std::string_view itemName) const;
  const PackageItem* GetItemById(std::string_view itemId) const;

  std::shared_ptr<GObject> CreateObject(std::string_view itemName) const;

  // Drops the textures and the resource bundle; the package and its items stay.
  void ReleaseAssets();
  // Takes the textures from `resourceBundle`, as AddPackage does.
  void ReloadAssets(std::shared_ptr<bundle::Bundle> resourceBundle);
  // The resource bundle while the package holds it and it is open; null once released.
  std::shared_ptr<bundle::Bundle> resBundle() const;
  bool hasResBundle() const { return resBundle() != nullptr; }
  // True when the resource bundle lacked one of the textures the description lists.
  bool atlasLoadFailed() const { return atlasLoadFailed_; }
  const std::vector<std::string>& atlasNames() const { return atlasNames_; }
  // The named texture while the assets are loaded; null otherwise.
  std::shared_ptr<render::Texture> GetAtlas(std::string_view atlasName) const;

 private:
  std::shared_ptr<GObject> build(const PackageItem& item) const;
  void construct(GObject& object, const ObjectDescription& description) const;
  std::shared_ptr<GObject> buildChild(const ObjectDescription& child) const;

  std::string name_;
  std::string id_;
  std::vector<PackageItem> items_;
  std::vector<std::string> atlasNames_;
  std::vector<std::shared_ptr<render::Texture>> atlases_;  // by atlasNames_ index
  std::shared_ptr<bundle::Bundle> resBundle_;
  bool atlasLoadFailed_ = false;
};

}  // namespace ashen::ui
