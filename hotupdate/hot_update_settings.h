// The limits of the hot update's transfers and the file layer they write through.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "hotupdate/staged_file_digest.h"
#include "platform/fs/update_files.h"
#include "resource/resource_module.h"

namespace ashen {

struct HotUpdateSettings {
  // A transfer that receives no byte for this long fails and is retried by the next pass.
  std::chrono::milliseconds stallLimit{std::chrono::seconds(30)};
  // A version list is a few hundred kilobytes; anything far larger is not one.
  std::uint64_t maxVersionListBytes = 64ULL * 1024 * 1024;
  // Flush the staged files to the device before they are moved into place, so that a power
  // loss during an update (a phone's battery running out) cannot leave an installed name over
  // data that never reached the device. A killed process needs no flush. The flush costs the
  // time the device takes to write the update.
  bool flushBeforeInstall = true;
  files::UpdateFiles* files = &ResourceModule::DocumentFiles();
  // The threads that hash the bodies as they arrive, shared by the transfers that copies of
  // these settings start.
  std::shared_ptr<DigestWorkers> digestWorkers = std::make_shared<DigestWorkers>();
};

}  // namespace ashen
