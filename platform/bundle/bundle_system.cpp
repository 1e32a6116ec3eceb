#include "platform/bundle/bundle_system.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/bundle/file_byte_source.h"
#include "platform/bundle/memory_byte_source.h"

namespace ashen::bundle {
namespace {

constexpr std::uint64_t kNoBudget = std::numeric_limits<std::uint64_t>::max();

std::shared_ptr<Bundle> OpenNow(BundleOpening opening) {
  opening.Advance(kNoBudget);
  return opening.TakeBundle();
}

}  // namespace

std::shared_ptr<Bundle> BundleSystem::OpenFromFile(const std::filesystem::path& path, std::uint64_t offset) {
  return Track(OpenNow(StartOpening(path, offset)));
}

std::shared_ptr<Bundle> BundleSystem::OpenFromMemory(std::vector<std::uint8_t> bytes) {
  return OpenFromSource(std::make_unique<MemoryByteSource>(std::move(bytes)));
}

std::shared_ptr<Bundle> BundleSystem::OpenFromSource(std::unique_ptr<ByteSource> source) {
  return Track(OpenNow(BundleOpening(std::move(source))));
}

std::shared_ptr<BundleOpenRequest> BundleSystem::OpenFromFileAsync(const std::filesystem::path& path,
                                                                   std::uint64_t offset) {
  return Queue(StartOpening(path, offset));
}

std::shared_ptr<BundleOpenRequest> BundleSystem::OpenFromMemoryAsync(std::vector<std::uint8_t> bytes) {
  return OpenFromSourceAsync(std::make_unique<MemoryByteSource>(std::move(bytes)));
}

std::shared_ptr<BundleOpenRequest> BundleSystem::OpenFromSourceAsync(std::unique_ptr<ByteSource> source) {
  return Queue(BundleOpening(std::move(source)));
}

// Advances the queue's requests in order within the budget, then takes out and returns those
// that are through, still in order, so their completions may start new requests safely.
template <typename Request>
std::vector<std::shared_ptr<Request>> BundleSystem::AdvanceQueue(std::vector<std::shared_ptr<Request>>& queue,
                                                                 std::uint64_t& budget) {
  for (const auto& request : queue) {
    if (budget == 0) break;
    budget -= request->Advance(budget);
  }
  const auto firstPending =
      std::stable_partition(queue.begin(), queue.end(), [](const auto& request) { return request->readyToComplete(); });
  std::vector<std::shared_ptr<Request>> ready(queue.begin(), firstPending);
  queue.erase(queue.begin(), firstPending);
  return ready;
}

std::shared_ptr<ObjectReadRequest> BundleSystem::LoadObjectAsync(std::shared_ptr<Bundle> bundle, std::string name,
                                                                  ObjectType type) {
  auto request = std::make_shared<ObjectReadRequest>(std::move(bundle), std::move(name), type);
  pendingReads_.push_back(request);
  return request;
}

void BundleSystem::Update() {
  std::uint64_t budget = readBudgetPerUpdate_;
  const auto opened = AdvanceQueue(pendingOpens_, budget);
  const auto read = AdvanceQueue(pendingReads_, budget);
  for (const auto& request : opened) {
    request->Complete();
    Track(request->bundle());
  }
  for (const auto& request : read) request->Complete();
}

std::vector<std::shared_ptr<Bundle>> BundleSystem::GetAllLoadedBundles() {
  ForgetClosedBundles();
  return bundles_;
}

void BundleSystem::UnloadAllBundles(bool unloadAllLoadedObjects) {
  for (const auto& bundle : std::exchange(bundles_, {})) bundle->Unload(unloadAllLoadedObjects);
}

std::size_t BundleSystem::UnloadUnusedObjects() {
  ForgetClosedBundles();
  // Objects hold objects of their own bundle (a sprite its texture), so a pass can free what
  // the previous pass released the last holder of.
  std::size_t total = 0;
  for (;;) {
    std::size_t released = 0;
    for (const auto& bundle : bundles_) released += bundle->ReleaseUnusedObjects();
    if (released == 0) return total;
    total += released;
  }
}

void BundleSystem::SetReadBudgetPerUpdate(std::uint64_t bytes) { readBudgetPerUpdate_ = std::max<std::uint64_t>(bytes, 1); }

BundleOpening BundleSystem::StartOpening(const std::filesystem::path& path, std::uint64_t offset) {
  std::string error;
  auto source = FileByteSource::Open(path, offset, error);
  if (!source) return BundleOpening(FileByteSource::Describe(path, offset), error);
  return BundleOpening(std::move(source));
}

std::shared_ptr<Bundle> BundleSystem::Track(std::shared_ptr<Bundle> bundle) {
  if (bundle) bundles_.push_back(bundle);
  return bundle;
}

std::shared_ptr<BundleOpenRequest> BundleSystem::Queue(BundleOpening opening) {
  auto request = std::make_shared<BundleOpenRequest>(std::move(opening));
  pendingOpens_.push_back(request);
  return request;
}

void BundleSystem::ForgetClosedBundles() {
  std::erase_if(bundles_, [](const auto& bundle) { return !bundle->isValid(); });
}

}  // namespace ashen::bundle
