// Fuzzes the bundle reader. The first byte picks what the rest is: raw bundle bytes (the
// header and table parser), or one object's payload wrapped in a valid bundle (the payload
// decoders, reached without the fuzzer first having to build a table).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bundle/bundle_manifest.h"
#include "platform/bundle/bundle_system.h"
#include "platform/bundle/bundle_writer.h"
#include "platform/bundle/codecs/texture_codec.h"
#include "platform/log/fuzz/quiet_log.h"

namespace {

using namespace ashen::bundle;

constexpr int kObjectTypeCount = 11;

std::vector<std::uint8_t> WrapAsObject(std::uint8_t typeByte, const std::uint8_t* data, std::size_t size) {
  BundleWriter writer;
  // Sprites and atlases look their texture up by name.
  writer.Add("tex", ObjectType::Texture,
             TextureCodec::EncodeRaw(4, 4, ashen::render::TextureFormat::R8, std::vector<std::uint8_t>(16)));
  const auto type = static_cast<ObjectType>(typeByte % kObjectTypeCount + 1);
  writer.Add("obj", type, std::vector<std::uint8_t>(data, data + size));
  return writer.Finish();
}

void ReadEverything(Bundle& bundle) {
  for (const auto& object : bundle.LoadAllObjects()) {
    if (const auto* manifest = dynamic_cast<const BundleManifest*>(object.get())) {
      for (const auto& name : manifest->GetAllBundles()) manifest->GetAllDependencies(name);
    }
  }
  bundle.Unload(true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ashen::log::SilenceEngineLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  BundleSystem system;
  const std::uint8_t mode = data[0];
  if (mode % 2 == 0) {
    // Raw bytes, opened and read asynchronously with a small budget, so the resumable reads are
    // covered too.
    system.SetReadBudgetPerUpdate(mode / 2 + 1u);
    auto request = system.OpenFromMemoryAsync(std::vector<std::uint8_t>(data + 1, data + size));
    while (!request->isDone()) system.Update();
    const auto& bundle = request->bundle();
    if (!bundle) return 0;
    std::vector<std::shared_ptr<ObjectReadRequest>> reads;
    for (const auto& entry : bundle->entries()) reads.push_back(system.LoadObjectAsync(bundle, entry.name, entry.type));
    while (std::any_of(reads.begin(), reads.end(), [](const auto& read) { return !read->isDone(); })) system.Update();
    ReadEverything(*bundle);
  } else if (size >= 2) {
    if (auto bundle = system.OpenFromMemory(WrapAsObject(data[1], data + 2, size - 2))) ReadEverything(*bundle);
  }
  return 0;
}
