// The engine's bundle facility: opens bundles (from a file at an offset, from memory or from
// any byte source; now or asynchronously), reads objects asynchronously, knows every open
// bundle, closes them all, and sweeps objects nobody holds. One instance, owned by the
// engine; main thread only.
//
// Asynchronous work runs on the main thread, spread over frames: each Update() reads at most
// readBudgetPerUpdate() bytes for the pending requests (opens first, then object reads, each in
// the order they were started) and completes those that are through. Why not a worker thread:
// an open reads only the header and table (objects are read on demand), a few kilobytes, and an
// object read is a copy out of the page cache, so a thread would save little. On the main
// thread the facility needs no locks and no thread of its own (only the web and socket layers
// run I/O threads), and its completion order is a plain function of the frames, so tests drive
// it with Update() alone. The budget bounds what one frame spends on a large texture or a slow
// source. The price: an object is decoded (PNG inflate, JSON parse) on the main thread, in the
// frame its last bytes arrive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/bundle.h"
#include "platform/bundle/bundle_open_request.h"
#include "platform/bundle/byte_source.h"
#include "platform/bundle/object_read_request.h"

namespace ashen::bundle {

class BundleSystem {
 public:
  // Enough for the tables of a dozen typical bundles per frame while costing well under a
  // millisecond from the page cache; raise it to trade frame time for fewer frames of waiting.
  static constexpr std::uint64_t kDefaultReadBudgetPerUpdate = 1u << 20;

  // Each returns the open bundle, or none with the failure logged.
  std::shared_ptr<Bundle> OpenFromFile(const std::filesystem::path& path, std::uint64_t offset = 0);
  std::shared_ptr<Bundle> OpenFromMemory(std::vector<std::uint8_t> bytes);
  std::shared_ptr<Bundle> OpenFromSource(std::unique_ptr<ByteSource> source);

  // Each completes in a later Update(); a failure completes with no bundle.
  std::shared_ptr<BundleOpenRequest> OpenFromFileAsync(const std::filesystem::path& path, std::uint64_t offset = 0);
  std::shared_ptr<BundleOpenRequest> OpenFromMemoryAsync(std::vector<std::uint8_t> bytes);
  std::shared_ptr<BundleOpenRequest> OpenFromSourceAsync(std::unique_ptr<ByteSource> source);

  // Reads the object in later Updates; see ObjectReadRequest.
  std::shared_ptr<ObjectReadRequest> LoadObjectAsync(std::shared_ptr<Bundle> bundle, std::string name,
                                                     ObjectType type);

  // Once per frame on the main thread: advances pending requests and delivers their
  // completions. Requests started from a completion advance from the next Update on.
  void Update();

  // Every bundle that is open.
  std::vector<std::shared_ptr<Bundle>> GetAllLoadedBundles();
  // Closes every open bundle, with or without the objects read from them.
  void UnloadAllBundles(bool unloadAllLoadedObjects);
  // Drops, from every open bundle, the objects nobody else holds; returns how many. Objects of
  // bundles closed without their objects need no sweep: they go with their last holder.
  std::size_t UnloadUnusedObjects();

  std::uint64_t readBudgetPerUpdate() const { return readBudgetPerUpdate_; }
  // At least one byte, so every pending open keeps moving.
  void SetReadBudgetPerUpdate(std::uint64_t bytes);

 private:
  template <typename Request>
  static std::vector<std::shared_ptr<Request>> AdvanceQueue(std::vector<std::shared_ptr<Request>>& queue,
                                                           std::uint64_t& budget);
  static BundleOpening StartOpening(const std::filesystem::path& path, std::uint64_t offset);
  std::shared_ptr<Bundle> Track(std::shared_ptr<Bundle> bundle);
  std::shared_ptr<BundleOpenRequest> Queue(BundleOpening opening);
  void ForgetClosedBundles();

  std::uint64_t readBudgetPerUpdate_ = kDefaultReadBudgetPerUpdate;
  std::vector<std::shared_ptr<Bundle>> bundles_;
  std::vector<std::shared_ptr<BundleOpenRequest>> pendingOpens_;
  std::vector<std::shared_ptr<ObjectReadRequest>> pendingReads_;
};

}  // namespace ashen::bundle
