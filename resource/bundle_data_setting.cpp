#include "resource/bundle_data_setting.h"

namespace ashen {

std::regex BundleDataSetting::CompileNameStrip() const {
  return std::regex(SingleNameStrip, std::regex::ECMAScript | std::regex::optimize);
}

}  // namespace ashen
