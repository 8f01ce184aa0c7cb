#ifndef CFG2XCF_PLATFORM_UTF16_H_
#define CFG2XCF_PLATFORM_UTF16_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// File names cross the platform interface as bytes. Where the system names
// files in UTF-16 (Windows), those bytes are the name's UTF-8 form, widened
// so that every sequence of 16-bit units has one: a surrogate that is not
// part of a pair, which a Windows name may hold, is written as the three
// bytes of its code point. Converting there and back gives every name
// exactly as it was, and a valid UTF-16 name gives plain UTF-8. Neither
// direction allocates, so names convert when memory has run out.

// What a conversion returns when its input has no such form or its output
// does not fit.
constexpr size_t kNotConverted = static_cast<size_t>(-1);

// The code point of the sequence of that form at `utf8[*at]`, one of
// `length` bytes (*at < length), moving `*at` past it; false, with `*at`
// unspecified, for a byte that starts no sequence, a sequence cut short, an
// overlong form or a code point above U+10FFFF. Reads nothing at or past
// `utf8[length]`. A surrogate's three bytes give its code point.
bool NextCodePoint(const unsigned char* utf8, size_t length, size_t* at, uint32_t* code);

// Writes the UTF-16 units of the `length` bytes at `utf8` to `utf16`, which
// has room for `capacity` units; returns their number, or kNotConverted
// when they do not fit or the bytes are not such a form (a byte that starts
// no sequence, a sequence cut short, an overlong form, a code point above
// U+10FFFF, or a surrogate written where it would have formed a pair).
// What was written before a failure is unspecified. `Unit` is a 16-bit
// code unit type: char16_t, or wchar_t on Windows.
template <typename Unit>
size_t Utf8ToUtf16(const char* utf8, size_t length, Unit* utf16, size_t capacity);

// Writes the bytes of the `length` units at `utf16` to `utf8`, which has
// room for `capacity` bytes; returns their number, or kNotConverted when
// they do not fit (having written part of them). Up to three bytes per
// unit.
template <typename Unit>
size_t Utf16ToUtf8(const Unit* utf16, size_t length, char* utf8, size_t capacity);

#ifdef _WIN32
// The `count` wide-character arguments at `arguments` in their UTF-8 form,
// as every name crosses the platform interface. Throws std::bad_alloc.
std::vector<std::string> Utf8Arguments(int count, wchar_t** arguments);
#endif

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_UTF16_H_
