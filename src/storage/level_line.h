#pragma once
// One line of a level file: the Base64 text (standard alphabet, "=" padding) of one value.
#include <string>
#include <string_view>
#include <vector>

namespace voltea {

std::string encodeLine(std::string_view value);
// The decoded value, or "" when the line is not valid Base64: such a line reads as empty.
std::string decodeLine(std::string_view line);
// Whether the line is valid Base64 of the standard alphabet with padding.
bool isEncodedLine(std::string_view line);

// Whole values without a fractional part ("2000"), others rounded to two decimals ("0.50").
// Values within 0.00001 of a whole number count as whole.
std::string formatNumber(double value);
// Any decimal notation with "." as decimal point; anything else (and infinities, NaN) is 0.
double parseNumber(std::string_view text);
// Whether `text` is a number that parseNumber reads as such.
bool isNumber(std::string_view text);

// Lines as stored: each ends with LF or CR LF; a final line break makes no empty line.
std::vector<std::string_view> splitLines(std::string_view text);
// Every line followed by LF.
std::string joinLines(const std::vector<std::string>& lines);

}  // namespace voltea
