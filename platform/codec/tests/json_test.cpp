#include <gtest/gtest.h>

#include "platform/codec/json.h"

namespace ashen::codec {
namespace {

TEST(Json, ParsesDocumentsAndRefusesBrokenTextWithoutThrowing) {
  const auto document = ParseJson(R"({"stage":"dev","gates":["a","b"],"port":8080,"name":"灰烬"})");
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ((*document)["stage"], "dev");
  EXPECT_EQ((*document)["gates"].size(), 2u);
  EXPECT_EQ((*document)["port"], 8080);
  EXPECT_EQ((*document)["name"], "灰烬");
  for (const char* broken : {"", "{", R"({"a":})", "[1,2", "nul", "{\"a\":1} trailing"}) {
    EXPECT_FALSE(ParseJson(broken).has_value()) << broken;
  }
}

}  // namespace
}  // namespace ashen::codec
