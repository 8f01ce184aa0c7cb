#ifndef CFG2XCF_XML_ATTRIBUTETEXT_H_
#define CFG2XCF_XML_ATTRIBUTETEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>

// The text forms of typed attribute values. They are fixed here, not taken
// from the C library, so that every platform writes the same bytes.

// The most bytes of an integer's text: a sign and ten digits.
constexpr size_t kIntTextMax = 11;

// Writes `value` in decimal, with a leading "-" when negative, as "%d", at
// `text`, which has room for kIntTextMax bytes, and returns the end of what
// it wrote (no NUL).
char* WriteIntText(char* text, int32_t value);

// The most bytes of a colour's text: three numbers of three digits, two
// commas.
constexpr size_t kColorTextMax = 11;

// Writes red, green and blue (bits 0-7, 8-15, 16-23 of `colour`; bits
// 24-31 are ignored) as "r,g,b" at `text`, which has room for
// kColorTextMax bytes, and returns the end of what it wrote (no NUL).
char* WriteColorText(char* text, uint32_t colour);

// Fixed notation with six digits after the point and the exactly rounded
// digits, as glibc's "%f" (NaN: "nan" or "-nan" by its sign bit; "inf",
// "-inf"), cut after its 19th character.
std::string DoubleText(double value);

#endif  // CFG2XCF_XML_ATTRIBUTETEXT_H_
