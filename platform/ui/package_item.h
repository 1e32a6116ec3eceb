// One item of an added UI package: its name, its address and the description its objects are
// built from. Items live as long as their package; removing the package invalidates them.
#pragma once

#include <string>

#include "platform/ui/package_description.h"

namespace ashen::ui {

class UIPackage;

struct PackageItem {
  const UIPackage* owner;
  std::string id;
  std::string name;
  // "ui://" + package id + item id.
  std::string url;
  ObjectDescription content;
  // Image items: where the picture's pixels are in the package's atlases.
  ImageDescription image = {};

  ObjectType type() const { return content.type; }
};

}  // namespace ashen::ui
