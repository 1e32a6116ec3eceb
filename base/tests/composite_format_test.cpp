/*
 * Checks the text formatter against a table of expected strings: plain placeholders, numeric
 * formats, escaped braces and malformed input. Each row makes its own call while the table is
 * built, and one loop then compares the results.
 */
#include "base/composite_format.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ashen {
namespace {

struct Case {
  // Only a label for a failing row; the format under test is the one written in the call, so the
  // two may differ.
  const char* format;
  std::string expected;
  std::string actual;
};

TEST(CompositeFormat, FillsPlaceholdersTheWayTheGameTextsExpect) {
  // Some rows pin down edge cases: -0.01 with F1 rounds to zero and loses its sign, 0.1f prints as
  // 0.1 without the digits of its widened double, and a placeholder with no argument or no closing
  // brace stays as written.
  const Case cases[] = {
      {"plain", "plain", Format("plain")},
      {"{0}", "42", Format("{0}", 42)},
      {"{1}-{0}", "b-a", Format("{1}-{0}", "a", "b")},
      {"{0}", "True", Format("{0}", true)},
      {"{0}", "1.5", Format("{0}", 1.5)},
      {"{0}", "0.1", Format("{0}", 0.1f)},
      {"{0}", "3", Format("{0}", 3.0)},
      {"{0:F3}", "1.235", Format("{0:F3}", 1.23456)},
      {"{0:F1}", "0.0 is zero", Format("{0:F1} is zero", -0.01)},
      {"{0:F7}", "0.0012500", Format("{0:F7}", 0.00125)},
      {"{0:F}", "2.50", Format("{0:F}", 2.5)},
      {"{0:N0}", "1,234,568", Format("{0:N0}", 1234567.9)},
      {"{0:N0}", "30", Format("{0:N0}", 30.4)},
      {"{0:N2}", "-1,000.50", Format("{0:N2}", -1000.5)},
      {"{0:N0} int", "1,000,000", Format("{0:N0}", 1000000)},
      {"{0:0.00}", "3.00", Format("{0:0.00}", 3)},
      {"{0:0.00}", "0.37", Format("{0:0.00}", 0.3749)},
      {"{0:0.##}", "2.5", Format("{0:0.##}", 2.5)},
      {"{0:000}", "007", Format("{0:000}", 7.0)},
      {"{0:D4}", "0042", Format("{0:D4}", 42)},
      {"{0:x2}", "0f", Format("{0:x2}", 15)},
      {"{0:F3}KB", "12.500KB", Format("Memory: {0:F3}KB", 12.5).substr(8)},
      {"{{0}}", "{0}", Format("{{0}}", 1)},
      {"missing index", "{3} stays", Format("{3} stays", 1)},
      {"unclosed", "a {0", Format("a {0", 1)},
      {"uint64", "18446744073709551615", Format("{0}", UINT64_MAX)},
      {"int64 min", "-9223372036854775808", Format("{0}", INT64_MIN)},
      {"char", "c", Format("{0}", 'c')},
  };
  // EXPECT_EQ does not stop the loop, so one run reports every row that differs.
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.format;
}

}  // namespace
}  // namespace ashen
