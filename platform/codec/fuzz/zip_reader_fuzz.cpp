// Opens arbitrary bytes as a zip archive and reads every entry it names.
#include <cstddef>
#include <cstdint>

#include "platform/codec/zip_reader.h"
#include "platform/log/fuzz/quiet_log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ashen::log::SilenceEngineLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reader = ashen::codec::ZipReader::OpenMemory({data, size});
  if (!reader) return 0;
  for (const auto& name : reader->EntryNames()) {
    if (reader->Contains(name)) (void)reader->Read(name);
  }
  return 0;
}
