// The device identifier: 32 lower-case hexadecimal digits made from random bytes the first time
// it is asked for, then kept in a file beside the player data so that every later run (and a
// reinstall that keeps the document folder) sees the same one. Deleting player data keeps it.
// Once made it survives the process being killed; a power cut soon after may lose it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ashen::device {

class DeviceIdentifier {
 public:
  static constexpr std::string_view kFileName = "device_id";

  // The identifier stored in `folder`, made and stored first when there is none (or the stored
  // one is damaged). When the folder cannot be written the new identifier is still returned,
  // though the next run will make another.
  static std::string LoadOrCreate(const std::filesystem::path& folder);

  static bool IsWellFormed(std::string_view identifier);
};

}  // namespace ashen::device
