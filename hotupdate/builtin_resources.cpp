#include "hotupdate/builtin_resources.h"

#include <algorithm>

namespace ashen {

std::optional<std::string_view> BuiltinResources::Load(std::string_view name) {
  const auto entries = Entries();
  const auto found = std::ranges::find(entries, name, &Entry::name);
  if (found == entries.end()) return std::nullopt;
  return found->text;
}

}  // namespace ashen
