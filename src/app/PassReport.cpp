#include "app/PassReport.h"

#include <cstring>

#include "contract/OutputName.h"
#include "platform/InterruptedRun.h"
#include "platform/Platform.h"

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

void PassReport::EnteredFolder(const char* folder) {
  try {
    folder_ = folder;
    if (!folder_.empty()) folder_ += platform::kPathSeparator;
  } catch (...) {
    folder_.clear();  // the lines lack the folder: still one line per file
  }
}

void PassReport::FolderNotEntered(const char* folder) {
  EnteredFolder(folder);  // the line names the folder's legacy files
  Kept("*.cfg", [](const std::string&) { return std::string("the folder could not be entered"); });
}

void PassReport::LeftAside(const std::string& name) {
  Kept(name.c_str(), [&](const std::string&) {
    return "left aside by an interrupted run; it could not be moved back to " +
           PathOf(platform::NameBeforeAside(name)) + ", which a newer save may hold";
  });
}

void PassReport::FolderNotListed() {
  Kept("*.cfg",
       [](const std::string&) { return std::string("the folder could not be listed in full"); });
}

void PassReport::Collides(const std::string& name, const std::string& partner) {
  Kept(name.c_str(), [&](const std::string&) {
    return "its .xcf name collides with that of " + PathOf(partner);
  });
}

void PassReport::Read(const char* name, LegacyReadOutcome outcome) {
  const char* why = ReadFailureText(outcome);
  if (why != nullptr) Kept(name, [why](const std::string&) { return std::string(why); });
}

void PassReport::Stored(const char* name, platform::StoreResult result) {
  switch (result) {
    case platform::StoreResult::kCreated:
      return;
    case platform::StoreResult::kReplaced:
      try {
        replacing_.insert(name);
      } catch (...) {
        // The line then leaves out that an older document was replaced.
      }
      return;
    case platform::StoreResult::kTargetNotAFile:
      Kept(name, [](const std::string& document) {
        return document + " is a folder or another special file";
      });
      return;
    case platform::StoreResult::kTargetReadOnly:
      Kept(name, [](const std::string& document) { return document + " is read-only"; });
      return;
    case platform::StoreResult::kFailed:
      break;
  }
  Kept(name, [](const std::string& document) { return document + " could not be stored"; });
}

void PassReport::Deleted(const char* name, DeleteOutcome outcome) {
  switch (outcome) {
    case DeleteOutcome::kDeleted:
      Converted(name);
      break;
    case DeleteOutcome::kNotDeleted:
      Kept(name, [](const std::string& document) {
        return "changed since it was read, or could not be deleted; " + document +
               " holds what was read";
      });
      break;
    case DeleteOutcome::kFolderNotSynced:
      Kept(name, [](const std::string& document) {
        return "the folder could not be synced, so " + document + " might not last";
      });
      break;
  }
  try {
    replacing_.erase(name);
  } catch (...) {
    // Left for the end of the report: the name is not stored again.
  }
}

void PassReport::Converted(const char* name) {
  ++converted_;
  try {
    std::string line = mode_ == Mode::kDryRun ? "would convert " : "converted ";
    line += PathOf(name) + " to " + DocumentPathOf(name);
    if (replacing_.count(name) != 0) line += ", replacing an older one";
    PrintLine(line);
  } catch (...) {
    // Memory ran out for the line; the file was converted all the same.
  }
}

template <typename Describe>
void PassReport::Kept(const char* name, Describe describe) {
  ++kept_;
  try {
    std::string line = mode_ == Mode::kDryRun ? "would keep " : "kept ";
    line += PathOf(name) + ": " + describe(DocumentPathOf(name));
    PrintLine(line);
  } catch (...) {
    // Memory ran out for the line; the file is counted all the same.
  }
}

namespace {

// `name` as a line shows it without letting it act on the terminal or
// forge a line: each control byte as its C escape (a line feed as \n, an
// escape as \033), and a backslash as \\ so that no escape is ambiguous;
// the characters of `kept` stay as they are.
std::string Escaped(const std::string& name, const char* kept) {
  static constexpr char kNamedEscapes[] = "abtnvfr";  // for bytes 7 to 13
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte != 0x7F && byte != '\\') ||
        (c != '\0' && std::strchr(kept, c) != nullptr)) {
      shown += c;
    } else if (byte == '\\') {
      shown += "\\\\";
    } else if (byte >= 7 && byte <= 13) {
      shown += '\\';
      shown += kNamedEscapes[byte - 7];
    } else {
      const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)),
                            static_cast<char>('0' + ((byte >> 3) & 7)),
                            static_cast<char>('0' + (byte & 7)), '\0'};
      shown += octal;
    }
  }
  return shown;
}

}  // namespace

std::string PrintablePath(const std::string& path) {
  return Escaped(path, platform::kPathSeparators);
}

std::string PassReport::PathOf(const std::string& name) const {
  return folder_ + Escaped(name, "");
}

std::string PassReport::DocumentPathOf(const std::string& name) const {
  return folder_ + Escaped(DocumentName(name.c_str()), "");
}

void PassReport::PrintLine(const std::string& line) { console_.Print(line + "\n"); }
