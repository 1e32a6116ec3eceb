// GCC 12 reports uninitialised members inside <regex>'s automaton builder when it optimises
// with the sanitizers on; the members are set on every path. Included first so that the
// suppression covers those header lines and nothing of ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

#include "resource/bundle_data_setting.h"

namespace ashen {

std::regex BundleDataSetting::CompileNameStrip() const {
  return std::regex(SingleNameStrip, std::regex::ECMAScript | std::regex::optimize);
}

}  // namespace ashen
