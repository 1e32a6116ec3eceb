// BuiltinResources: the player's own resources, embedded in the program when it is built (from
// the files of hotupdate/builtin/): the loading screen's UI package description "HotUpdate" and
// the loading-tip table "I18nLoadingConfig". They are there before any content has been read.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ashen {

class BuiltinResources {
 public:
  struct Entry {
    std::string_view name;
    std::string_view text;
  };

  // The text of the resource named `name`; none when the player has no such resource.
  static std::optional<std::string_view> Load(std::string_view name);

 private:
  static std::span<const Entry> Entries();
};

}  // namespace ashen
