/*
 * Appends each field to one byte string and returns the builder, so calls chain.
 */
#include "support/LegacyBytes.h"

#include <cstring>

LegacyBytes& LegacyBytes::Raw(const std::string& bytes) {
  bytes_ += bytes;
  return *this;
}

LegacyBytes& LegacyBytes::Flag(uint8_t value) {
  bytes_ += static_cast<char>(value);
  return *this;
}

LegacyBytes& LegacyBytes::UInt32(uint32_t value) {
  // Byte i holds bits 8i to 8i+7: 0x01020304 appends 04 03 02 01.
  for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
  return *this;
}

LegacyBytes& LegacyBytes::Int32(int32_t value) { return UInt32(static_cast<uint32_t>(value)); }

LegacyBytes& LegacyBytes::Float(float value) {
  uint32_t bits;
  // memcpy takes the float's 32-bit pattern unchanged.
  std::memcpy(&bits, &value, sizeof bits);
  return UInt32(bits);
}

LegacyBytes& LegacyBytes::Text(const std::string& text) {
  UInt32(static_cast<uint32_t>(text.size()));
  bytes_ += text;
  return *this;
}
