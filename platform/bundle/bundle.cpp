#include "platform/bundle/bundle.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/object_decoder.h"
#include "platform/log/engine_log.h"

namespace ashen::bundle {
namespace {

void LogReadFailure(const BundleEntry& entry, const std::string& where, std::string_view reason) {
  log::EngineLog::Write(log::LogKind::Error, "Bundle object read failed: " + entry.name + " (" +
                                                       std::string(ObjectTypeName(entry.type)) + ") in " + where +
                                                       ": " + std::string(reason));
}

}  // namespace

Bundle::Bundle(std::unique_ptr<ByteSource> source, const BundleHeader& header, std::vector<BundleEntry> entries)
    : source_(std::move(source)),
      description_(source_->Describe()),
      dataStart_(kHeaderSize + header.tableSize),
      entries_(std::move(entries)),
      kept_(entries_.size()) {}

bool Bundle::Contains(std::string_view name, ObjectType type) const { return Find(name, type).has_value(); }

std::shared_ptr<BundleObject> Bundle::LoadObject(std::string_view name, ObjectType type) {
  if (!isValid()) {
    LogClosed(name);
    return nullptr;
  }
  const auto index = Find(name, type);
  return index ? ReadEntry(*index) : nullptr;
}

std::vector<std::shared_ptr<BundleObject>> Bundle::LoadAllObjects() {
  std::vector<std::shared_ptr<BundleObject>> objects;
  objects.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (auto object = ReadEntry(i)) objects.push_back(std::move(object));
  }
  return objects;
}

void Bundle::Unload(bool unloadAllLoadedObjects) {
  if (unloadAllLoadedObjects) {
    for (const auto& object : kept_) {
      if (object) object->Destroy();
    }
  }
  kept_ = {};
  entries_ = {};
  source_.reset();
}

std::size_t Bundle::ReleaseUnusedObjects() {
  std::size_t released = 0;
  for (auto& object : kept_) {
    if (object && object.use_count() == 1) {
      object.reset();
      ++released;
    }
  }
  return released;
}

std::optional<std::size_t> Bundle::Find(std::string_view name, ObjectType type) const {
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), std::pair{name, type},
                                      [](const BundleEntry& entry, const std::pair<std::string_view, ObjectType>& key) {
                                        return EntryComesBefore(entry, key.first, key.second);
                                      });
  if (found == entries_.end() || found->name != name || found->type != type) return std::nullopt;
  return static_cast<std::size_t>(found - entries_.begin());
}

std::shared_ptr<BundleObject> Bundle::ReadEntry(std::size_t index) {
  if (kept_[index]) return kept_[index];
  std::vector<std::uint8_t> payload(static_cast<std::size_t>(entries_[index].size));
  return ReadPayload(index, 0, payload) ? Keep(index, std::move(payload)) : nullptr;
}

bool Bundle::ReadPayload(std::size_t index, std::uint64_t from, std::span<std::uint8_t> into) {
  const BundleEntry& entry = entries_[index];
  if (source_->Read(dataStart_ + entry.offset + from, into)) return true;
  LogReadFailure(entry, description_, "the source cannot supply its bytes");
  return false;
}

std::shared_ptr<BundleObject> Bundle::Keep(std::size_t index, std::vector<std::uint8_t> payload) {
  const BundleEntry& entry = entries_[index];
  try {
    kept_[index] = DecodeObject(entry.type, entry.name, std::move(payload), *this);
  } catch (const BundleDataError& error) {
    LogReadFailure(entry, description_, error.what());
  } catch (const nlohmann::json::exception& error) {
    LogReadFailure(entry, description_, error.what());
  }
  return kept_[index];
}

void Bundle::LogClosed(std::string_view name) const {
  log::EngineLog::Write(log::LogKind::Error,
                           "Bundle object read failed: " + std::string(name) + " in " + description_ + ": closed");
}

}  // namespace ashen::bundle
