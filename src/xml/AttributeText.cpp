#include "xml/AttributeText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

// Longest value text kept; the rest of a longer number is cut off.
constexpr size_t kDoubleTextLimit = 19;

}  // namespace

char* WriteIntText(char* text, int32_t value) {
  return std::to_chars(text, text + kIntTextMax, value).ptr;
}

char* WriteColorText(char* text, uint32_t colour) {
  for (int shift = 0; shift <= 16; shift += 8) {
    if (shift != 0) *text++ = ',';
    char digits[kIntTextMax];
    const char* end = WriteIntText(digits, static_cast<int32_t>((colour >> shift) & 0xFF));
    const size_t size = static_cast<size_t>(end - digits);
    std::memcpy(text, digits, size);
    text += size;
  }
  return text;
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
