#ifndef CFG2XCF_TESTS_SUPPORT_STRINGCONSOLE_H_
#define CFG2XCF_TESTS_SUPPORT_STRINGCONSOLE_H_

#include <string>

#include "app/Console.h"

// A console that keeps what is printed as text: standard output in `out`,
// standard error in `err`.
class StringConsole final : public Console {
 public:
  bool Print(const std::string& text) override {
    out += text;
    return true;
  }
  bool PrintError(const std::string& text) override {
    err += text;
    return true;
  }
  std::string out;
  std::string err;
};

#endif  // CFG2XCF_TESTS_SUPPORT_STRINGCONSOLE_H_
