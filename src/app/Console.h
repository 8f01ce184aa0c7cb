#ifndef CFG2XCF_APP_CONSOLE_H_
#define CFG2XCF_APP_CONSOLE_H_

#include <string>

// Where the command line options print: the process's standard output and
// error, or strings in a test. Bytes are passed on as they are.
class Console {
 public:
  virtual ~Console() = default;
  // False when not every byte could be written.
  virtual bool Print(const std::string& text) = 0;
  virtual bool PrintError(const std::string& text) = 0;
};

// The process's own standard output and error; connects them first (see
// platform::ConnectStandardStreams), which the run without arguments never
// does.
class StandardConsole final : public Console {
 public:
  StandardConsole();
  bool Print(const std::string& text) override;
  bool PrintError(const std::string& text) override;
};

#endif  // CFG2XCF_APP_CONSOLE_H_
