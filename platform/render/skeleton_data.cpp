/*
 * Looks an animation name up by a linear scan; the match is exact, case included.
 */
#include "platform/render/skeleton_data.h"

#include <algorithm>

namespace ashen::render {

bool SkeletonData::HasAnimation(std::string_view animationName) const {
  const auto& names = definition_.animationNames;
  return std::find(names.begin(), names.end(), animationName) != names.end();
}

}  // namespace ashen::render
