// The composite formatter. Supports the standard numeric formats the game's texts use
// (F, N, D, X, E, P, G) and simple custom patterns made of '0', '#', ',' and '.'.
#include "base/composite_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace ashen {
namespace {

// The shortest text that reads back as the same number, as a round-trip format gives.
std::string shortestText(double value, bool single) {
  // Handled before to_chars, which would spell these "nan" and "inf".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  // A single is narrowed back to float first, so 0.1f gives "0.1" and not the longer digits of its
  // double value.
  const auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                             : std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating null, so the end comes from result.ptr.
  return std::string(buffer, result.ptr);
}

std::string fixedText(double value, int decimals) {
  char buffer[512];
  const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
  // "-0.00" reads as zero in the invariant culture.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// Inserts ',' between groups of three integer digits of a fixed-point text.
std::string grouped(std::string text) {
  const std::size_t sign = (!text.empty() && text.front() == '-') ? 1 : 0;
  std::size_t end = text.find('.');
  if (end == std::string::npos) end = text.size();
  // Works from right to left, so an insertion never shifts the positions still to come:
  // "-1234567.5" becomes "-1234,567.5", then "-1,234,567.5". The strict comparison keeps a comma
  // from landing before the first digit, as in "123" or "-123".
  for (std::size_t i = end; i > sign + 3; i -= 3) text.insert(i - 3, 1, ',');
  return text;
}

// Reads the number after the format letter. No value means the letter stands alone and the caller
// picks its default; -1 means the rest is not a whole number from 0 to 99, which callers take as
// the sign of a custom pattern: "F3" gives 3, "0.00" gives -1.
std::optional<int> precisionOf(std::string_view spec) {
  if (spec.size() <= 1) return std::nullopt;
  int precision = 0;
  const auto [ptr, ec] = std::from_chars(spec.data() + 1, spec.data() + spec.size(), precision);
  // The ptr check refuses trailing characters, since from_chars stops quietly at the first one it
  // cannot use.
  if (ec != std::errc() || ptr != spec.data() + spec.size() || precision < 0 || precision > 99) return -1;
  return precision;
}

// A custom pattern such as "0.00", "#,##0.#" or "000": minimum integer digits, minimum and
// maximum decimals, and grouping.
std::string customText(double value, std::string_view pattern) {
  const std::size_t dot = pattern.find('.');
  const std::string_view integerPart = pattern.substr(0, dot);
  const std::string_view decimalPart = dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
  int minInteger = 0;
  for (char c : integerPart) minInteger += c == '0';
  int minDecimals = 0, maxDecimals = 0;
  for (char c : decimalPart) {
    minDecimals += c == '0';
    maxDecimals += c == '0' || c == '#';
  }
  // Rounds to the most decimals the pattern allows; the optional ones are trimmed afterwards.
  std::string text = fixedText(value, maxDecimals);
  if (maxDecimals > minDecimals) {
    // Length up to the point plus the required decimals. With "0.0#", 1.5 is first "1.50" and is
    // cut to "1.5"; with "0.##", 2 goes from "2.00" to "2." and then loses the point as well.
    std::size_t keep = text.find('.') + 1 + static_cast<std::size_t>(minDecimals);
    while (text.size() > keep && text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // The sign is set aside so that padding goes between it and the digits: -5 with "000" gives
  // "-005".
  const bool negative = !text.empty() && text.front() == '-';
  std::string digits = negative ? text.substr(1) : text;
  std::size_t intEnd = digits.find('.');
  if (intEnd == std::string::npos) intEnd = digits.size();
  // A pattern without a '0' before the point drops a lone leading zero, so 0.5 with "#.00" gives
  // ".50".
  if (minInteger == 0 && intEnd == 1 && digits[0] == '0' && intEnd < digits.size()) {
    digits.erase(0, 1);
    intEnd = 0;
  }
  // Padding comes before grouping so that the added zeros are grouped too: 5 with "0,000" becomes
  // "0005", then "0,005".
  if (static_cast<int>(intEnd) < minInteger) digits.insert(0, static_cast<std::size_t>(minInteger) - intEnd, '0');
  if (integerPart.find(',') != std::string_view::npos) digits = grouped(digits);
  return negative ? "-" + digits : digits;
}

// Handles only the empty spec, D and X. An empty result means the spec is not an integer format,
// and AppendTo then formats the value through numberText.
std::string integerText(std::int64_t value, bool isUnsigned, std::uint64_t unsignedValue, std::string_view spec) {
  const std::string plain = isUnsigned ? std::to_string(unsignedValue) : std::to_string(value);
  if (spec.empty()) return plain;
  const char kind = spec[0];
  const auto precision = precisionOf(spec);
  if (precision && *precision < 0) return {};
  if (kind == 'D' || kind == 'd') {
    // Zeros are counted against the digits alone, so -42 with "D5" gives "-00042".
    const bool negative = !isUnsigned && value < 0;
    std::string digits = negative ? plain.substr(1) : plain;
    if (precision && static_cast<std::size_t>(*precision) > digits.size())
      digits.insert(0, static_cast<std::size_t>(*precision) - digits.size(), '0');
    return negative ? "-" + digits : digits;
  }
  if (kind == 'X' || kind == 'x') {
    char buffer[32];
    const std::uint64_t bits = isUnsigned ? unsignedValue : static_cast<std::uint64_t>(value);
    // The precision serves as a zero-filled minimum width: 255 with "X4" gives "00FF", and without
    // a precision "FF".
    std::snprintf(buffer, sizeof buffer, kind == 'X' ? "%0*llX" : "%0*llx", precision.value_or(0),
                  static_cast<unsigned long long>(bits));
    return buffer;
  }
  return {};
}

std::string numberText(double value, bool single, std::string_view spec) {
  if (spec.empty()) return shortestText(value, single);
  const char kind = spec[0];
  const auto precision = precisionOf(spec);
  // Patterns such as "0.00" leave here, but "000" parses as a precision of 0 and reaches
  // customText through the default case below.
  if (precision && *precision < 0) return customText(value, spec);
  switch (kind) {
    case 'F': case 'f': return fixedText(value, precision.value_or(2));
    case 'N': case 'n': return grouped(fixedText(value, precision.value_or(2)));
    // The value is a fraction: 0.1234 with "P" gives "12.34 %".
    case 'P': case 'p': return grouped(fixedText(value * 100.0, precision.value_or(2))) + " %";
    case 'E': case 'e': {
      char buffer[512];
      std::snprintf(buffer, sizeof buffer, kind == 'E' ? "%.*E" : "%.*e", precision.value_or(6), value);
      return buffer;
    }
    case 'G': case 'g': case 'R': case 'r': return shortestText(value, single);
    default: return customText(value, spec);
  }
}

}  // namespace

// Bools and texts ignore the spec. Integers try integerText first, so 1234567 with "N0" comes back
// empty there and is written by numberText as "1,234,567".
void FormatArg::AppendTo(std::string& out, std::string_view spec) const {
  struct Visitor {
    const FormatArg& self;
    std::string_view spec;
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(std::string_view v) const { return std::string(v); }
    std::string operator()(double v) const { return numberText(v, self.isSingle_, spec); }
    std::string operator()(std::int64_t v) const {
      std::string text = integerText(v, false, 0, spec);
      return text.empty() ? numberText(static_cast<double>(v), false, spec) : text;
    }
    std::string operator()(std::uint64_t v) const {
      std::string text = integerText(0, true, v, spec);
      return text.empty() ? numberText(static_cast<double>(v), false, spec) : text;
    }
  };
  out += std::visit(Visitor{*this, spec}, value_);
}

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // Tested before placeholders, so "{{0}}" yields the literal "{0}". A single '}' outside a
    // placeholder is copied as it is.
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    // Without a closing brace the rest of the format is copied and the loop ends.
    const std::size_t close = format.find('}', i);
    if (close == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    const std::string_view body = format.substr(i + 1, close - i - 1);
    const std::size_t colon = body.find(':');
    // The index ends at the first colon or comma, whichever comes earlier. In "0:#,##0" the colon
    // comes first, so the comma stays part of the spec. With neither, both are npos and the whole
    // body is the index.
    const std::string_view indexText = body.substr(0, std::min(colon, body.find(',')));
    std::size_t index = 0;
    const auto [ptr, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    // The index text must be consumed entirely, so "{}", "{name}" and "{0 }" are copied with their
    // braces, like an index beyond the arguments.
    if (ec != std::errc() || ptr != indexText.data() + indexText.size() || index >= args.size()) {
      out.append(format.substr(i, close - i + 1));
    } else {
      const std::string_view spec = colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
      args[index].AppendTo(out, spec);
    }
    // Resumes after the placeholder. Inserted text is never scanned again, so braces inside an
    // argument stay literal.
    i = close;
  }
  return out;
}

}  // namespace ashen
