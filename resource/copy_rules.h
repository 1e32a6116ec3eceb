// The rules that every copy and move of FileTool and Util keeps, however its paths are spelled:
// a copy onto itself has nothing to do, and a copy into its own subtree is refused, as it would
// never end (each pass copies what the last one wrote).
#pragma once

#include <filesystem>
#include <string_view>

namespace ashen {

enum class TargetFirst { Kept, Cleared };

enum class CopyPlan {
  Copy,
  AlreadyThere,  // source and target are the same place
  Refused,       // logged under the operation's name
};

// What copying or moving `source` to `target` comes to. Refused when `target` lies inside
// `source`, or, for an operation that clears its target first, when `source` lies inside
// `target` (the clearing would delete what is to be copied). Links are followed and "." and
// ".." folded before the paths are compared.
CopyPlan PlanCopy(std::string_view operation, const std::filesystem::path& source, const std::filesystem::path& target,
                  TargetFirst targetFirst = TargetFirst::Kept);

}  // namespace ashen
