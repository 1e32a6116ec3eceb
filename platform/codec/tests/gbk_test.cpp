#include <gtest/gtest.h>

#include "platform/codec/gbk.h"

namespace ashen::codec {
namespace {

TEST(GbkByteLength, CountsTwoBytesPerChineseCharacterAndOneForTheRest) {
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"", 0},
      {"abc", 3},
      {"中文", 4},
      {"a中b", 4},
      {"，。", 4},             // full-width punctuation
      {"😀", 1},               // not in GBK: the '?' it becomes
      {"a\xFF" "b", 3},        // a stray byte counts as one '?'
      {"\xE4\xB8", 1},         // a cut-off sequence at the end
  };
  for (const auto& [text, length] : cases) EXPECT_EQ(GbkByteLength(text), length) << text;
}

}  // namespace
}  // namespace ashen::codec
