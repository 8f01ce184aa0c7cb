#ifndef CFG2XCF_APP_CONSOLE_H_
#define CFG2XCF_APP_CONSOLE_H_

#include <string>

// Where the command line options print: the process's standard output and
// error, or strings in a test. Print and PrintError take UTF-8 text for
// people, PrintBytes bytes that go out exactly as they are (a document).
class Console {
 public:
  virtual ~Console() = default;
  // False when not every byte could be written.
  virtual bool Print(const std::string& text) = 0;
  virtual bool PrintError(const std::string& text) = 0;
  // Where text and bytes go out alike, as in a test, Print does for both.
  virtual bool PrintBytes(const std::string& bytes) { return Print(bytes); }
};

// The process's own standard output and error; connects them first (see
// platform::ConnectStandardStreams), which the run without arguments never
// does.
class StandardConsole final : public Console {
 public:
  StandardConsole();
  bool Print(const std::string& text) override;
  bool PrintError(const std::string& text) override;
  bool PrintBytes(const std::string& bytes) override;
};

#endif  // CFG2XCF_APP_CONSOLE_H_
