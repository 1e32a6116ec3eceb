// Seeds of the protobuf fuzz targets: the test schemas' descriptor sets for pb.load, and messages
// of the pb module's test schema, encoded by the protobuf library itself, for pb.decode.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "tools/fuzz/fuzz_seeds.h"

namespace ashen::fuzzseeds {
namespace {

namespace protobuf = google::protobuf;

struct Sample {
  const char* type;
  const char* text;
};

// In pb_decode_fuzz's order of types: its first input byte picks the type (byte / 3 % 3) and
// the set of options (byte % 3).
constexpr Sample kSamples[] = {
    {"ashen.test.Everything",
     R"(d: 1.5 f: -2.25 i64: -9000000000 u64: 18000000000000000000 i32: -7 fx64: 5 fx32: 6 b: true
        s: "h\303\251llo" by: "\001\000\377" u32: 4000000000 color: DEEP sfx32: -1 sfx64: -2 si32: -3 si64: -4
        inner { id: 1 label: "in" } packed_ints: [1, -2, 300] unpacked_ints: [4, 5] names: ["a", ""]
        inners { id: 2 } inners { label: "two" } counts { key: "k" value: 3 } by_id { key: -1 value { label: "x" } }
        text: "chosen" maybe: 0 packed_doubles: [0.5, -0.0] colors: [RED, GREEN] zigzags: [-1, 1]
        child { i32: 9 child { s: "deep" } } big_values: [1, 18446744073709551615])"},
    {"ashen.test2.Defaults2",
     R"(req: 1 a: 0 s: "" kind: FIRST big: 1 raw: "\000" packed: [1, -2] plain: [3] nested { x: 7 } plain_opt: -1)"},
    {"ashen.test.Inner", R"(id: 300 label: "label")"},
};
constexpr std::uint8_t kOptionSets = 3;

// pb_decode_fuzz decodes its whole input, the selector byte included, so that byte must also
// begin a valid message. It begins the two-byte key of a field no test type has (a number of
// 256 or more), of a wire type that is easy to fill; decoders skip such a field.
Bytes unknownFieldSelecting(std::uint8_t type, std::uint8_t options) {
  for (unsigned first = 0x80; first <= 0xFF; ++first) {
    if (first % kOptionSets != options || first / kOptionSets % std::size(kSamples) != type) continue;
    constexpr std::uint8_t kKeyHigh = 0x10;  // field number bits 4 and up: 256 and more
    switch (first & 7u) {
      case 0: return {static_cast<std::uint8_t>(first), kKeyHigh, 0x01};                        // varint
      case 1: return {static_cast<std::uint8_t>(first), kKeyHigh, 1, 0, 0, 0, 0, 0, 0, 0};      // fixed64
      case 5: return {static_cast<std::uint8_t>(first), kKeyHigh, 1, 0, 0, 0};                  // fixed32
      default: continue;
    }
  }
  throw std::logic_error("no key byte selects this type and these options");
}

class Schema {
 public:
  explicit Schema(const std::filesystem::path& descriptorSet) {
    const Bytes bytes = ReadFile(descriptorSet);
    protobuf::FileDescriptorSet set;
    if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
      throw std::runtime_error("not a descriptor set: " + descriptorSet.string());
    }
    for (const auto& file : set.file()) {
      if (pool_.BuildFile(file) == nullptr) throw std::runtime_error("cannot build " + file.name());
    }
  }

  Bytes Encode(const Sample& sample) {
    const protobuf::Descriptor* type = pool_.FindMessageTypeByName(sample.type);
    if (type == nullptr) throw std::runtime_error(std::string("no message type ") + sample.type);
    const std::unique_ptr<protobuf::Message> message(factory_.GetPrototype(type)->New());
    if (!protobuf::TextFormat::ParseFromString(sample.text, message.get())) {
      throw std::runtime_error(std::string("sample does not parse as ") + sample.type);
    }
    const std::string bytes = message->SerializeAsString();
    return {bytes.begin(), bytes.end()};
  }

 private:
  protobuf::DescriptorPool pool_;
  protobuf::DynamicMessageFactory factory_{&pool_};
};

}  // namespace

Seeds PbLoadSeeds(const SeedInputs& inputs) {
  Seeds seeds;
  for (const auto& set : inputs.descriptorSets) seeds.emplace_back(set.stem().string(), ReadFile(set));
  return seeds;
}

Seeds PbDecodeSeeds(const SeedInputs& inputs) {
  Schema schema(inputs.descriptorSets.at(0));
  Seeds seeds;
  for (std::uint8_t type = 0; type < std::size(kSamples); ++type) {
    const Bytes message = schema.Encode(kSamples[type]);
    for (std::uint8_t options = 0; options < kOptionSets; ++options) {
      Bytes input = unknownFieldSelecting(type, options);
      input.insert(input.end(), message.begin(), message.end());
      seeds.emplace_back(std::string(kSamples[type].type) + "_options_" + std::to_string(options), std::move(input));
    }
  }
  return seeds;
}

}  // namespace ashen::fuzzseeds
