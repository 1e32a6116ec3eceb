#include "resource/copy_rules.h"

#include <algorithm>
#include <system_error>

#include "base/log.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

// Where `path` really lies: absolute, links of its existing part resolved, no trailing
// separator. A path the system cannot resolve is compared as written.
fs::path located(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return path.lexically_normal();
  fs::path real = fs::weakly_canonical(absolute, error);
  if (error) real = absolute.lexically_normal();
  if (!real.has_filename() && real.has_relative_path()) real = real.parent_path();
  return real;
}

bool isInside(const fs::path& inner, const fs::path& outer) {
  return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

}  // namespace

CopyPlan PlanCopy(std::string_view operation, const fs::path& source, const fs::path& target, TargetFirst targetFirst) {
  const fs::path from = located(source);
  const fs::path to = located(target);
  if (from == to) return CopyPlan::AlreadyThere;
  if (isInside(to, from)) {
    Log::Error("{0}: refused, as {1} lies inside its source {2}", operation, target.string(), source.string());
    return CopyPlan::Refused;
  }
  if (targetFirst == TargetFirst::Cleared && isInside(from, to)) {
    Log::Error("{0}: refused, as clearing {1} would delete its source {2}", operation, target.string(),
               source.string());
    return CopyPlan::Refused;
  }
  return CopyPlan::Copy;
}

}  // namespace ashen
