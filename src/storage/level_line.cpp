/*
 * Converts level text to lines, lines to values and values to numbers, and back. decodeInto and
 * parseInto do the reading and report success. decodeLine and parseNumber turn a failure into ""
 * or 0, while isEncodedLine and isNumber return the success itself, so a strict check and a
 * tolerant read follow the same rules.
 */
#include "storage/level_line.h"

#include <charconv>
#include <cmath>
#include <sodium.h>

namespace voltea {

std::string encodeLine(std::string_view value) {
  const int variant = sodium_base64_VARIANT_ORIGINAL;
  // The length from libsodium includes a terminating NUL: the value "0" needs 5 bytes and leaves
  // "MA==" once the NUL is dropped.
  std::string out(sodium_base64_encoded_len(value.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(value.data()),
                    value.size(), variant);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

namespace {

bool decodeInto(std::string_view line, std::string& out) {
  // Four characters hold three bytes; the extra 3 cover what the integer division drops. The real
  // length is set after decoding.
  out.assign(line.size() / 4 * 3 + 3, '\0');
  size_t length = 0;
  // No end pointer: the whole line must be Base64, or the call fails.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), line.data(),
                        line.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    // Bytes decoded before the error must not reach decodeLine's caller, who expects an empty
    // value.
    out.clear();
    return false;
  }
  out.resize(length);
  return true;
}

bool parseInto(std::string_view text, double& value) {
  // Spaces around the number are not part of it (hand-edited files carry them).
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // std::from_chars does not accept a leading plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // All the text must be consumed, so "12px" fails although 12 was parsed. The last test refuses
  // "inf" and "nan", which std::from_chars accepts.
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace

std::string decodeLine(std::string_view line) {
  std::string out;
  decodeInto(line, out);
  return out;
}

bool isEncodedLine(std::string_view line) {
  std::string out;
  return decodeInto(line, out);
}

std::string formatNumber(double value) {
  if (!std::isfinite(value)) return "0";
  // Fixed notation of the largest double takes 309 digits, so sign, point and decimals fit as
  // well.
  char buffer[400];
  double whole = std::round(value);
  std::to_chars_result result;
  // 1.999995 is written as "2" and 2.5 as "2.50".
  if (std::fabs(value - whole) < 0.00001) {
    if (whole == 0) whole = 0;  // no "-0"
    result = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
  } else {
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  }
  std::string text(buffer, result.ptr);
  // A small negative value such as -0.004 rounds to this text.
  if (text == "-0.00") text = "0.00";
  return text;
}

double parseNumber(std::string_view text) {
  double value = 0;
  // A failed parse may already have changed value, so 0.0 is returned explicitly.
  return parseInto(text, value) ? value : 0.0;
}

bool isNumber(std::string_view text) {
  double value = 0;
  return parseInto(text, value);
}

// The views point into the text, which must outlive them. Empty lines inside the text are kept, so
// positions still match line numbers: "a\n\nb" gives three lines.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Only one carriage return is removed; a second one stays part of the line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = next;
  }
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  size_t total = 0;
  for (const std::string& line : lines) total += line.size() + 1;
  std::string text;
  text.reserve(total);
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace voltea
