#ifndef CFG2XCF_TESTS_SUPPORT_COLLECTINGSINK_H_
#define CFG2XCF_TESTS_SUPPORT_COLLECTINGSINK_H_

#include <cstddef>
#include <string>

#include "xml/DocumentSink.h"

// Keeps every byte an XmlWriter hands over, in order, so that a test sees
// what reached the sink and when.
class CollectingSink : public DocumentSink {
 public:
  void Write(const char* bytes, size_t size) override { bytes_.append(bytes, size); }

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

#endif  // CFG2XCF_TESTS_SUPPORT_COLLECTINGSINK_H_
