#ifndef CFG2XCF_TESTS_SUPPORT_LEGACYBYTES_H_
#define CFG2XCF_TESTS_SUPPORT_LEGACYBYTES_H_

#include <cstdint>
#include <string>

// Builds the bytes of a legacy settings file field by field, multi-byte
// values least-significant byte first.
class LegacyBytes {
 public:
  LegacyBytes& Raw(const std::string& bytes);
  LegacyBytes& Flag(uint8_t value);
  LegacyBytes& Int32(int32_t value);
  LegacyBytes& UInt32(uint32_t value);
  LegacyBytes& Float(float value);
  // A 32-bit byte count, then the bytes.
  LegacyBytes& Text(const std::string& text);

  const std::string& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }
  // The first `size` bytes.
  std::string Prefix(size_t size) const { return bytes_.substr(0, size); }

 private:
  std::string bytes_;
};

#endif  // CFG2XCF_TESTS_SUPPORT_LEGACYBYTES_H_
