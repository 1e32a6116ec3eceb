// An open bundle: its table, read when it was opened, and the source its objects are read from
// when asked for. Objects read once are kept and handed out again until they are swept
// (nobody else holds them) or the bundle is closed.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bundle/bundle_format.h"
#include "platform/bundle/bundle_object.h"
#include "platform/bundle/byte_source.h"
#include "platform/lua/class_info.h"

namespace ashen::bundle {

class Bundle {
 public:
  Bundle(std::unique_ptr<ByteSource> source, const BundleHeader& header, std::vector<BundleEntry> entries);
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  // False once closed.
  bool isValid() const { return source_ != nullptr; }
  // The name the game's content knows the bundle by. The file format does not carry it, so
  // whoever hands the bundle out under a name sets it; empty until then.
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The source, for log lines.
  const std::string& description() const { return description_; }
  // Sorted by name, then type. Empty once closed.
  const std::vector<BundleEntry>& entries() const { return entries_; }
  bool Contains(std::string_view name, ObjectType type) const;

  // The object of that name and type, the same one each time while it is kept. None when the
  // bundle has no such object; none with a logged error when its data is unreadable or the
  // bundle is closed.
  std::shared_ptr<BundleObject> LoadObject(std::string_view name, ObjectType type);
  template <typename T>
  std::shared_ptr<T> LoadObject(std::string_view name) {
    return std::static_pointer_cast<T>(LoadObject(name, T::kType));
  }
  // Every object that can be read, in entry order; unreadable ones are logged and left out.
  std::vector<std::shared_ptr<BundleObject>> LoadAllObjects();

  // Closes the bundle and its source. With unloadAllLoadedObjects the objects read from it are
  // destroyed (their holders see them invalid); without, they live on while anyone holds them.
  void Unload(bool unloadAllLoadedObjects);

  // Drops the kept objects nobody else holds; returns how many.
  std::size_t ReleaseUnusedObjects();

 private:
  // Reads an object's payload piece by piece.
  friend class ObjectReadRequest;

  std::optional<std::size_t> Find(std::string_view name, ObjectType type) const;
  std::shared_ptr<BundleObject> ReadEntry(std::size_t index);
  // Part of an entry's payload; false, logged, when the source cannot supply it.
  bool ReadPayload(std::size_t index, std::uint64_t from, std::span<std::uint8_t> into);
  // Decodes a payload and keeps the object; none, logged, when the payload is damaged.
  std::shared_ptr<BundleObject> Keep(std::size_t index, std::vector<std::uint8_t> payload);
  void LogClosed(std::string_view name) const;

  std::unique_ptr<ByteSource> source_;
  std::string description_;
  std::string name_;
  std::uint64_t dataStart_;
  std::vector<BundleEntry> entries_;
  std::vector<std::shared_ptr<BundleObject>> kept_;  // by entry index
};

// The Lua surface of bundles (bundle_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Bundle*);

}  // namespace ashen::bundle
