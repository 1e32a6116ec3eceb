// Points the resources of a benchmark at its own folders: the in-app content given and a
// document folder "data" under the benchmark's root.
#pragma once

#include <filesystem>
#include <string>

#include "platform/engine/application.h"
#include "resource/resource_module.h"

namespace ashen::bench {

inline void UseResourceRoots(const std::filesystem::path& root, const std::string& platform,
                             const std::filesystem::path& inApp) {
  const std::filesystem::path documents = root / "data";
  std::filesystem::create_directories(documents);
  engine::Application::SetPlatformName(platform);
  engine::Application::SetStreamingAssetsPath(inApp);
  engine::Application::SetPersistentDataPath(documents);
  ResourceModule::SetDocumentPath(documents.string() + "/");
  ResourceModule::InitResourcePath();
}

}  // namespace ashen::bench
