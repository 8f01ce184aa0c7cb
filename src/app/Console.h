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

// Passes everything on to another console and remembers whether standard
// output lost any of it (a full device, a closed pipe), so that a command
// can end by saying so however many lines it printed.
class OutputCheckingConsole final : public Console {
 public:
  // `console` must outlive this.
  explicit OutputCheckingConsole(Console& console) : console_(console) {}
  bool Print(const std::string& text) override { return Checked(console_.Print(text)); }
  bool PrintError(const std::string& text) override { return console_.PrintError(text); }
  bool PrintBytes(const std::string& bytes) override { return Checked(console_.PrintBytes(bytes)); }

  // Whether some text or bytes could not be written to standard output.
  bool OutputLost() const { return outputLost_; }

 private:
  bool Checked(bool written) {
    if (!written) outputLost_ = true;
    return written;
  }

  Console& console_;
  bool outputLost_ = false;
};

#endif  // CFG2XCF_APP_CONSOLE_H_
