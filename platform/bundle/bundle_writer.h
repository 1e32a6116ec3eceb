// Builds bundle files (the format is described in bundle_format.h). The content packer writes
// every bundle through it; tests make their fixtures with it at test time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/bundle/object_type.h"

namespace ashen::bundle {

class BundleWriter {
 public:
  // Adds an object whose payload follows its type's encoding (see the type's codec). False,
  // with the reason logged, for an empty name, a name over kMaxNameLength bytes or a name
  // already added with this type.
  bool Add(std::string name, ObjectType type, std::vector<std::uint8_t> payload);

  std::size_t objectCount() const { return objects_.size(); }

  // The bundle's bytes.
  std::vector<std::uint8_t> Finish() const;
  // Writes `prefix` followed by the bundle (the padded file form when the prefix is not
  // empty). The file is written beside its final name and renamed into place, so a reader
  // never sees half a bundle. False, with the reason logged, when it cannot be written.
  bool WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> prefix = {}) const;

 private:
  struct Object {
    std::string name;
    ObjectType type;
    std::vector<std::uint8_t> payload;
  };
  using Sink = std::function<void(std::span<const std::uint8_t>)>;

  void Emit(const Sink& sink) const;

  std::vector<Object> objects_;
  std::uint64_t tableSize_ = 0;
  std::uint64_t dataSize_ = 0;
};

}  // namespace ashen::bundle
