/*
 * Forwards each Console call to the platform's standard streams, Print and PrintError as text and
 * PrintBytes unchanged. The constructor connects the streams before any write.
 */
#include "app/Console.h"

#include "platform/Platform.h"

StandardConsole::StandardConsole() { platform::ConnectStandardStreams(); }

bool StandardConsole::Print(const std::string& text) {
  return platform::WriteStandardText(platform::StandardStream::kOutput, text.data(), text.size());
}

bool StandardConsole::PrintError(const std::string& text) {
  return platform::WriteStandardText(platform::StandardStream::kError, text.data(), text.size());
}

bool StandardConsole::PrintBytes(const std::string& bytes) {
  return platform::WriteStandardStream(platform::StandardStream::kOutput, bytes.data(),
                                       bytes.size());
}
