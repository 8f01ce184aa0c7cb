#include "xml/AttributeText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// Longest value text kept; the rest of a longer number is cut off.
constexpr size_t kDoubleTextLimit = 19;

}  // namespace

char* WriteIntText(char* text, int32_t value) {
  return std::to_chars(text, text + kIntTextMax, value).ptr;
}

std::string IntText(int32_t value) {
  char text[kIntTextMax];
  return std::string(text, WriteIntText(text, value));
}

std::string ColorText(uint32_t colour) {
  return IntText(static_cast<int32_t>(colour & 0xFF)) + "," +
         IntText(static_cast<int32_t>((colour >> 8) & 0xFF)) + "," +
         IntText(static_cast<int32_t>((colour >> 16) & 0xFF));
}

std::string DoubleText(double value) {
  std::string text;
  if (std::isnan(value)) {
    text = std::signbit(value) ? "-nan" : "nan";
  } else {
    // The longest fixed text of a double: sign, 309 digits, point, 6 digits.
    char digits[330];
    const std::to_chars_result result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    text.assign(digits, result.ptr);
  }
  if (text.size() > kDoubleTextLimit) text.resize(kDoubleTextLimit);
  return text;
}
