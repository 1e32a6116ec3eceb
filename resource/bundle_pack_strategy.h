// How a packing rule groups the assets under its folder into bundles. The values are those of
// the packing configuration's "Strategy" member.
#pragma once

#include <cstdint>

namespace ashen {

enum class BundlePackStrategy : std::int32_t {
  LastDir = 0,       // the asset's folder
  SubDirOrFile = 1,  // the rule's folder and the first folder below it, or the asset itself
  SingleFile = 2,    // the asset itself
  OneBundle = 3,     // the rule's folder
  ByRegex = 4,       // the path rewritten by the rule's pattern
  None_Default = 5,  // the asset itself (the fallback rule)
};

}  // namespace ashen
