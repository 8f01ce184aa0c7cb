#include "app/PassReport.h"

#include <cstdint>
#include <cstring>

#include "platform/InterruptedRun.h"
#include "platform/Platform.h"
#include "platform/Utf16.h"

const char* ReadFailureText(LegacyReadOutcome outcome) {
  switch (outcome) {
    case LegacyReadOutcome::kRead:
    case LegacyReadOutcome::kMissing:
      return nullptr;
    case LegacyReadOutcome::kNotAFile:
      return "not a regular file";
    case LegacyReadOutcome::kUnreadable:
      return "cannot be read";
    case LegacyReadOutcome::kEmpty:
      return "empty";
    case LegacyReadOutcome::kWrongSignature:
      return "wrong signature";
    case LegacyReadOutcome::kChangedWhileRead:
      return "changed while it was read";
    case LegacyReadOutcome::kOutOfMemory:
      return "memory ran out while it was read";
  }
  return "cannot be read";
}

namespace {

// Whether the character `code` is a control character: C0 (U+0000 to
// U+001F), DEL (U+007F) or C1 (U+0080 to U+009F), which a terminal may
// take for a command.
bool IsControl(uint32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

// Appends the C escape of `byte` to `shown`: \a to \r for bytes 7 to 13,
// three octal digits for any other.
void AppendEscape(unsigned char byte, std::string* shown) {
  static constexpr char kNamedEscapes[] = "abtnvfr";  // for bytes 7 to 13
  if (byte >= 7 && byte <= 13) {
    *shown += '\\';
    *shown += kNamedEscapes[byte - 7];
    return;
  }
  const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)),
                        static_cast<char>('0' + ((byte >> 3) & 7)),
                        static_cast<char>('0' + (byte & 7)), '\0'};
  *shown += octal;
}

// `name` as a line shows it without letting it act on the terminal or
// forge a line: each byte of a control character as its C escape (a line
// feed as \n, an escape as \033, U+0085 as \302\205), and a backslash as
// \\ so that no escape is ambiguous; the characters of `kept` stay as they
// are. A byte that is no part of a UTF-8 sequence, as in a name in a
// single-byte code page, stands for the character of its value there, so
// that 0x80 to 0x9F alone are escaped too.
std::string Escaped(const std::string& name, const char* kept) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
  std::string shown;
  for (size_t at = 0; at < name.size();) {
    size_t next = at;
    uint32_t code = 0;
    // A surrogate's bytes are no UTF-8 a terminal reads.
    if (!platform::NextCodePoint(bytes, name.size(), &next, &code) ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      next = at + 1;
      code = bytes[at];
    }
    const bool asItIs =
        code != 0 && code < 0x80 && std::strchr(kept, static_cast<char>(code)) != nullptr;
    if (!asItIs && code == '\\') {
      shown += "\\\\";
      at = next;
    } else if (!asItIs && IsControl(code)) {
      for (; at < next; ++at) AppendEscape(bytes[at], &shown);
    } else {
      shown.append(name, at, next - at);
      at = next;
    }
  }
  return shown;
}

}  // namespace

std::string PrintablePath(const std::string& path) {
  return Escaped(path, platform::kPathSeparators);
}

namespace {

// The path of the entry `name` of the folder `folder` (see FileOutcome) as
// the lines show it: the folder, then the name with every control byte and
// backslash escaped.
std::string PathOf(const char* folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty()) path += platform::kPathSeparator;
  return path + Escaped(name, "");
}

// ": " and the system's words for `error`; nothing for 0, no system error.
std::string SystemReason(int error) {
  if (error == 0) return std::string();
  return std::string(": ") + platform::ErrorText(error).c_str();
}

// Why the file of `outcome` stays, as its line says it after its path.
std::string KeptText(const FileOutcome& outcome) {
  const std::string reason = SystemReason(outcome.error);
  const auto document = [&] { return PathOf(outcome.folder, outcome.document); };
  switch (outcome.why) {
    case KeptReason::kNotRead:
      return ReadFailureText(outcome.read) + reason;
    case KeptReason::kCollides:
      return "its .xcf name collides with that of " + PathOf(outcome.folder, outcome.partner);
    case KeptReason::kLeftAside:
      return "left aside by an interrupted run; it could not be moved back to " +
             PathOf(outcome.folder, platform::NameBeforeAside(outcome.name)) +
             (outcome.error == 0 ? ", which a newer save may hold" : reason);
    case KeptReason::kTargetNotAFile:
      return document() + " is a folder or another special file";
    case KeptReason::kTargetReadOnly:
      return document() + " is read-only";
    case KeptReason::kNotStored:
      return document() + " could not be stored" + reason;
    case KeptReason::kNotDeleted:
      // A delete that failed says so; a file found changed is no system
      // error, and the words then allow for both.
      return (reason.empty() ? "changed since it was read, or could not be deleted"
                             : "could not be deleted" + reason) +
             "; " + document() + " holds what was read";
    case KeptReason::kAsideTaken: {
      // The file in the way was left aside by an interrupted run after its
      // document was stored, and the name taken again since: it is the
      // older of the two, and the file kept under the name the newer.
      const std::string aside = PathOf(outcome.folder, platform::AsidePath(outcome.name));
      return "could not be deleted, as " + aside +
             " is in the way: an older copy an interrupted run left aside; " + document() +
             " holds what was read from this newer file, which stays: move the older " + aside +
             " away or delete it, then run again";
    }
    case KeptReason::kStaysAside:
      // The next run's tidy-up moves it back before it converts.
      return (reason.empty() ? "changed since it was read, or could not be deleted"
                             : "could not be deleted" + reason) +
             "; it stays at " + PathOf(outcome.folder, platform::AsidePath(outcome.name)) +
             ", as it could not be moved back, until the next run moves it back; " + document() +
             " holds what was read";
    case KeptReason::kNoAsideFolder:
      return "could not be deleted, as the scratch folder " +
             PathOf(outcome.folder, platform::kAsideFolder) +
             " could not be made or is not the converter's own" + reason + "; " + document() +
             " holds what was read";
    case KeptReason::kFolderNotSynced:
      return "the folder could not be synced" + reason + ", so " + document() + " might not last";
  }
  return "not converted" + reason;
}

}  // namespace

void PassReport::FileSettled(const FileOutcome& outcome) {
  try {
    const std::string path = PathOf(outcome.folder, outcome.name);
    if (!outcome.converted) {
      PrintKept(path, KeptText(outcome));
      return;
    }
    std::string line = mode_ == Mode::kDryRun ? "would convert " : "converted ";
    line += path + " to " + PathOf(outcome.folder, outcome.document);
    if (outcome.replacedOlder) line += ", replacing an older one";
    if (outcome.deleteInDoubt) {
      line += ", but its delete may not survive a power cut: the folder could not be synced" +
              SystemReason(outcome.error);
    }
    console_.Print(line + "\n");
  } catch (...) {
    // Memory ran out for the line; the file was settled all the same.
  }
}

void PassReport::FolderKept(const FolderOutcome& outcome) {
  try {
    const char* what = outcome.kind == FolderOutcome::Kind::kNotEntered
                           ? "the folder could not be entered"
                           : "the folder could not be listed in full";
    PrintKept(PathOf(outcome.folder, "*.cfg"), what + SystemReason(outcome.error));
  } catch (...) {
    // Memory ran out for the line; the folder's files stay all the same.
  }
}

void PassReport::FileTidied(const TidyOutcome& outcome) {
  try {
    const bool dryRun = mode_ == Mode::kDryRun;
    const std::string path = PathOf(outcome.folder, outcome.name);
    if (outcome.kind == TidyOutcome::Kind::kTemporaryDeleted) {
      console_.Print((dryRun ? "would delete " : "deleted ") + path +
                     ", a temporary an interrupted run left\n");
    } else {
      console_.Print((dryRun ? "would move " : "moved ") + path + " back to " +
                     PathOf(outcome.folder, outcome.original) +
                     ", where an interrupted run left it aside\n");
    }
  } catch (...) {
    // Memory ran out for the line; the file was tidied all the same.
  }
}

void PassReport::PrintKept(const std::string& path, const std::string& why) {
  console_.Print((mode_ == Mode::kDryRun ? "would keep " : "kept ") + path + ": " + why + "\n");
}
