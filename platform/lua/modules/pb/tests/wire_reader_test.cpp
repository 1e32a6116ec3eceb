// The wire reader and the descriptor loader on malformed bytes: every fault is reported with
// its offset, and nothing is read past the end.
#include <gtest/gtest.h>

#include <string>

#include "platform/lua/modules/pb/descriptor_loader.h"
#include "platform/lua/modules/pb/wire_reader.h"

namespace ashen::pb {
namespace {

struct MalformedCase {
  const char* name;
  std::string bytes;
  std::size_t offset;  // 0-based offset of the fault
};

class MalformedWire : public ::testing::TestWithParam<MalformedCase> {};

// Reads tags and skips every value, as decoding an unknown message does.
void SkipAll(std::string_view bytes) {
  WireReader reader(bytes);
  while (!reader.AtEnd()) {
    const WireTag tag = reader.ReadTag();
    reader.SkipValue(tag.type, tag.number);
  }
}

TEST_P(MalformedWire, ThrowsWithTheOffset) {
  const MalformedCase& c = GetParam();
  try {
    SkipAll(c.bytes);
    FAIL() << "no error";
  } catch (const WireError& error) {
    EXPECT_EQ(error.offset(), c.offset) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pb, MalformedWire,
    ::testing::Values(MalformedCase{"truncated_varint", std::string("\x08\x80", 2), 1},
                      MalformedCase{"varint_over_ten_bytes", std::string("\x08") + std::string(10, '\xff') + "\x01", 1},
                      MalformedCase{"length_past_end", std::string("\x0a\x05" "abc", 5), 1},
                      MalformedCase{"huge_length", std::string("\x0a\xff\xff\xff\xff\x0f", 6), 1},
                      MalformedCase{"short_fixed32", std::string("\x0d\x01\x02", 3), 1},
                      MalformedCase{"short_fixed64", std::string("\x09\x01\x02\x03\x04\x05\x06\x07", 8), 1},
                      MalformedCase{"field_number_zero", std::string("\x00\x01", 2), 0},
                      MalformedCase{"wire_type_seven", std::string("\x0f\x01", 2), 0},
                      MalformedCase{"unterminated_group", std::string("\x0b\x08\x01", 3), 3},
                      MalformedCase{"stray_end_group", std::string("\x0c", 1), 1}),
    [](const ::testing::TestParamInfo<MalformedCase>& param) { return std::string(param.param.name); });

TEST(DescriptorLoader, RefusesBytesThatAreNotADescriptorSetAndKeepsTheSchema) {
  Schema schema;
  // A file holding a message named "M" with one int32 field "x" = 1.
  const std::string field = std::string("\x0a\x01x\x18\x01\x28\x05", 7);
  const std::string message = std::string("\x0a\x01M\x12", 4) + static_cast<char>(field.size()) + field;
  const std::string file = std::string("\x22", 1) + static_cast<char>(message.size()) + message;
  const std::string set = std::string("\x0a", 1) + static_cast<char>(file.size()) + file;
  ASSERT_TRUE(LoadDescriptorSet(set, schema).ok);
  ASSERT_NE(schema.Find("M"), nullptr);

  // The same field twice: iteration by name could never end.
  const std::string twiceMessage = message + "\x12" + static_cast<char>(field.size()) + field;
  const std::string twiceFile = std::string("\x22", 1) + static_cast<char>(twiceMessage.size()) + twiceMessage;
  const std::string twice = std::string("\x0a", 1) + static_cast<char>(twiceFile.size()) + twiceFile;
  for (const std::string& bad : {twice, std::string("hello world"), std::string("\x0a\x10\x22", 3), set.substr(0, set.size() - 2),
                                std::string("\x0a\x02\x22\x00", 4) /* a message without a name */}) {
    const LoadResult result = LoadDescriptorSet(bad, schema);
    EXPECT_FALSE(result.ok) << bad;
    EXPECT_GE(result.position, 1u);
    EXPECT_LE(result.position, bad.size() + 1);
  }
  EXPECT_NE(schema.Find(".M"), nullptr);
}

}  // namespace
}  // namespace ashen::pb
