/*
 * Converts between UTF-8 bytes and 16-bit code units in buffers the caller supplies, without
 * allocating. NextCodePoint decodes one sequence at a time, and Utf8ToUtf16 drives it. It refuses
 * a low surrogate that directly follows a high one, so each unit sequence has only one byte form.
 * Utf16ToUtf8 joins adjacent pairs only, and PutCodePoint writes a lone surrogate as its
 * three-byte code point. On Windows, Utf8Arguments converts the command-line arguments this way.
 */
#include "platform/Utf16.h"

#include <cstdint>
#include <cwchar>

namespace platform {
namespace {

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Writes the bytes of `code` at `utf8[*at]` if they fit into `capacity`,
// moving `*at` past them; false when they do not fit.
bool PutCodePoint(uint32_t code, char* utf8, size_t capacity, size_t* at) {
  const size_t length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  // No underflow here: `*at` only grows by lengths that passed this check, so it never exceeds
  // `capacity`.
  if (capacity - *at < length) return false;
  char* out = utf8 + *at;
  *at += length;
  if (length == 1) {
    out[0] = static_cast<char>(code);
    return true;
  }
  // The lead byte's marker: as many high bits set as the sequence has bytes.
  static constexpr unsigned char kLeadMarkers[] = {0, 0, 0xC0, 0xE0, 0xF0};
  // Continuation bytes are filled from the last one back, six bits each. For U+20AC this gives
  // 0xAC, then 0x82, leaving 2 in `code`, so the lead byte is 0xE2.
  for (size_t i = length - 1; i > 0; --i, code >>= 6) {
    out[i] = static_cast<char>(0x80 | (code & 0x3F));
  }
  out[0] = static_cast<char>(kLeadMarkers[length] | code);
  return true;
}

}  // namespace

bool NextCodePoint(const unsigned char* utf8, size_t length, size_t* at, uint32_t* code) {
  const unsigned char lead = utf8[*at];
  size_t size;
  uint32_t smallest;
  if (lead < 0x80) {
    *code = lead;
    ++*at;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    size = 2, smallest = 0x80, *code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    size = 3, smallest = 0x800, *code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    size = 4, smallest = 0x10000, *code = lead & 0x07;
  } else {
    return false;
  }
  // Checked before any continuation byte is read, so nothing at or past `length` is touched.
  if (length - *at < size) return false;
  for (size_t i = 1; i < size; ++i) {
    if ((utf8[*at + i] & 0xC0) != 0x80) return false;
    *code = (*code << 6) | (utf8[*at + i] & 0x3F);
  }
  *at += size;
  // `*at` has already moved on. An overlong form such as C0 80 yields 0, which is below `smallest`
  // (0x80), and is refused.
  return *code >= smallest && *code <= 0x10FFFF;
}

template <typename Unit>
size_t Utf8ToUtf16(const char* utf8, size_t length, Unit* utf16, size_t capacity) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
  size_t units = 0;
  bool afterHighSurrogate = false;
  for (size_t at = 0; at < length;) {
    uint32_t code;
    if (!NextCodePoint(bytes, length, &at, &code)) return kNotConverted;
    // A pair is always written as one four-byte sequence, so that each
    // sequence of units has a single form.
    if (afterHighSurrogate && IsLowSurrogate(code)) return kNotConverted;
    afterHighSurrogate = IsHighSurrogate(code);
    // Room is checked before anything is written, for one unit or for a pair.
    if (capacity - units < (code < 0x10000 ? 1u : 2u)) return kNotConverted;
    if (code < 0x10000) {
      utf16[units++] = static_cast<Unit>(code);
    } else {
      // For U+1F600: 0xF600 >> 10 is 0x3D, giving 0xD83D; the low ten bits 0x200 give 0xDE00.
      code -= 0x10000;
      utf16[units++] = static_cast<Unit>(0xD800 | (code >> 10));
      utf16[units++] = static_cast<Unit>(0xDC00 | (code & 0x3FF));
    }
  }
  return units;
}

template <typename Unit>
size_t Utf16ToUtf8(const Unit* utf16, size_t length, char* utf8, size_t capacity) {
  size_t bytes = 0;
  for (size_t at = 0; at < length; ++at) {
    // The cast to uint16_t gives the unit's value even when `Unit` is signed or wider.
    uint32_t code = static_cast<uint16_t>(utf16[at]);
    if (IsHighSurrogate(code) && at + 1 < length &&
        IsLowSurrogate(static_cast<uint16_t>(utf16[at + 1]))) {
      code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint16_t>(utf16[++at]) - 0xDC00u);
    }
    if (!PutCodePoint(code, utf8, capacity, &bytes)) return kNotConverted;
  }
  return bytes;
}

template size_t Utf8ToUtf16<char16_t>(const char*, size_t, char16_t*, size_t);
template size_t Utf16ToUtf8<char16_t>(const char16_t*, size_t, char*, size_t);
#ifdef _WIN32
template size_t Utf8ToUtf16<wchar_t>(const char*, size_t, wchar_t*, size_t);
template size_t Utf16ToUtf8<wchar_t>(const wchar_t*, size_t, char*, size_t);

std::vector<std::string> Utf8Arguments(int count, wchar_t** arguments) {
  std::vector<std::string> utf8;
  for (int i = 0; i < count; ++i) {
    const size_t length = std::wcslen(arguments[i]);
    // Three bytes per unit always suffice, since a pair of units takes only four bytes.
    std::string& argument = utf8.emplace_back(3 * length, '\0');
    argument.resize(Utf16ToUtf8(arguments[i], length, &argument[0], argument.size()));
  }
  return utf8;
}
#endif

}  // namespace platform
