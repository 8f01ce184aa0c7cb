/*
 * Keeps a file system in memory as a tree of shared Folder and File nodes, each holding both its
 * current state and what a power cut would leave. Every interface call first builds an Operation,
 * which logs the call and, when it ends as the chosen nth call, snapshots Durable() and
 * Durable(true). Paths go through Locate, FindFolder and Lookup to a holding folder and an entry,
 * and handles_ maps handle numbers to Open records. Writes and entry changes touch only the
 * current state; Sync and SyncDirectoryOf copy it into the durable state, and Collect reads either
 * state back out as a FileTree.
 */
#include "support/MemoryPlatform.h"

#include <algorithm>
#include <cstring>
#include <utility>

using platform::FileAttributes;
using platform::FileHandle;
using platform::FileIdentity;
using platform::IoStatus;
using platform::TargetKind;

// Every entry and handle naming a file shares this node, so they all see the same bytes;
// durableBytes lags bytes until a Sync of the file.
struct MemoryPlatform::File {
  // Drawn from nextIndex_, so no two files of this object share it.
  uint64_t index;
  int64_t writes = 0;  // stands for the modification time
  std::string bytes;
  std::string durableBytes;
};

// durableEntries is a copy of entries taken at the last folder sync; both share File nodes, so
// durable contents come from each file, not from the copy.
struct MemoryPlatform::Folder {
  Entries entries;
  Entries durableEntries;
  // The files deleted since the last sync, by the name they had.
  std::map<std::string, std::shared_ptr<File>> unsyncedDeletes;
};

// Logs one operation; once it has ended, takes the state of a cut after it
// when that was asked for.
class MemoryPlatform::Operation {
 public:
  // Logging in the constructor means operations() already counts this call while it runs, so the
  // destructor compares against the call's own number.
  Operation(MemoryPlatform* fs, std::string description) : fs_(fs) {
    fs_->log.push_back(std::move(description));
  }
  ~Operation() {
    // cutAfter_ stays 0 until CutAfter is called, and the log holds at least this call, so no cut
    // is taken before then.
    if (fs_->operations() != fs_->cutAfter_) return;
    fs_->cut_ = fs_->Durable();
    fs_->cutKeepingDeletes_ = fs_->Durable(true);
  }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

 private:
  MemoryPlatform* fs_;
};

MemoryPlatform::MemoryPlatform(const FileTree& tree, NameKey key)
    : override_(*this), key_(key), root_(std::make_shared<Folder>()), current_(root_) {
  // The set lists every folder after the folders holding it.
  for (const std::string& path : tree.folders) {
    std::shared_ptr<Folder> parent;
    std::string name;
    // The leading '/' resolves the path from the root, and Locate splits it into the holding
    // folder and the new name.
    Locate(("/" + path).c_str(), &parent, &name);
    parent->entries[name].folder = std::make_shared<Folder>();
    // Syncing after each insert makes the starting tree durable, so a cut before any call gives
    // back the tree as built.
    SyncFolder(parent.get());
  }
  for (const auto& [path, bytes] : tree.files) {
    std::shared_ptr<Folder> parent;
    std::string name;
    Locate(("/" + path).c_str(), &parent, &name);
    // Starting files get equal bytes and durableBytes and a write count of 0.
    parent->entries[name].file = std::make_shared<File>(File{nextIndex_++, 0, bytes, bytes});
    SyncFolder(parent.get());
  }
}

MemoryPlatform::~MemoryPlatform() = default;

FileTree MemoryPlatform::Contents() const {
  FileTree tree;
  // Collect starts at the root with an empty prefix, so top-level paths carry no leading '/'.
  Collect(*root_, "", State::kCurrent, &tree);
  return tree;
}

FileTree MemoryPlatform::Durable(bool unsyncedDeletes) const {
  FileTree tree;
  Collect(*root_, "", unsyncedDeletes ? State::kDurableAndDeletes : State::kDurable, &tree);
  return tree;
}

void MemoryPlatform::Collect(const Folder& folder, const std::string& prefix, State state,
                             FileTree* tree) {
  // The durable states walk durableEntries, so a folder reachable only through an unsynced entry
  // is left out together with everything below it.
  for (const auto& [name, entry] :
       state == State::kCurrent ? folder.entries : folder.durableEntries) {
    const std::string path = prefix + name;
    if (entry.folder != nullptr) {
      tree->folders.insert(path);
      Collect(*entry.folder, path + "/", state, tree);
      continue;
    }
    if (state == State::kCurrent) {
      tree->files[path] = entry.file->bytes;
      continue;
    }
    // Only the very File that a delete took away is dropped. Example: durable a.cfg is F1, a
    // rename puts F2 there and F2 is deleted; unsyncedDeletes holds F2, so F1 stays in the cut.
    const auto deleted = folder.unsyncedDeletes.find(name);
    const bool gone = state == State::kDurableAndDeletes &&
                      deleted != folder.unsyncedDeletes.end() && deleted->second == entry.file;
    if (!gone) tree->files[path] = entry.file->durableBytes;
  }
}

void MemoryPlatform::SyncFolder(Folder* folder) {
  // Copying the map copies Entry pointers, not files, so later writes still need a file Sync to
  // become durable.
  folder->durableEntries = folder->entries;
  // Every delete is durable now, so none is left to count as stored on its own.
  folder->unsyncedDeletes.clear();
}

void MemoryPlatform::Remove(Folder* folder, Entries::iterator entry) {
  // Keyed by the name as spelled in the folder; a later delete under the same name replaces the
  // earlier record.
  folder->unsyncedDeletes[entry->first] = entry->second.file;
  folder->entries.erase(entry);
}

std::vector<std::pair<std::string, std::shared_ptr<MemoryPlatform::Folder>>>
MemoryPlatform::CurrentChain() const {
  // Searching by pointer finds current_ wherever it sits, and the chain is rebuilt on each call
  // rather than stored.
  std::vector<std::pair<std::string, std::shared_ptr<Folder>>> chain{{"", root_}};
  // Depth first: the chain holds the folders from the root to the one
  // being searched.
  auto search = [&](auto& self) -> bool {
    if (chain.back().second == current_) return true;
    for (const auto& [name, entry] : chain.back().second->entries) {
      if (entry.folder == nullptr) continue;
      chain.emplace_back(name, entry.folder);
      if (self(self)) return true;
      chain.pop_back();
    }
    return false;
  };
  if (!search(search)) chain.clear();
  return chain;
}

std::shared_ptr<MemoryPlatform::Folder> MemoryPlatform::FindFolder(const std::string& path) const {
  if (path.empty()) return nullptr;
  std::vector<std::shared_ptr<Folder>> chain;
  if (path[0] == '/') {
    chain.push_back(root_);
  } else {
    // A relative path starts from the whole chain so that '..' can climb above the current folder.
    for (const auto& link : CurrentChain()) chain.push_back(link.second);
    // A current folder no longer reachable has no known parent.
    if (chain.empty()) chain.push_back(current_);
  }
  size_t begin = 0;
  while (begin <= path.size()) {
    // A missing separator is clamped to the end, and begin then passes the size, ending the loop.
    // Example: "a//b/" yields a, empty, b and empty, and the empty parts are skipped.
    const size_t end = std::min(path.find_first_of(platform::kPathSeparators, begin), path.size());
    const std::string part = path.substr(begin, end - begin);
    begin = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // '..' at the root stays at the root, as on POSIX.
      if (chain.size() > 1) chain.pop_back();
      continue;
    }
    const auto found = Lookup(*chain.back(), part);
    // A file in the middle of a path fails just as a missing name does.
    if (found == chain.back()->entries.end() || found->second.folder == nullptr) return nullptr;
    chain.push_back(found->second.folder);
  }
  return chain.back();
}

bool MemoryPlatform::Locate(const char* path, std::shared_ptr<Folder>* folder,
                            std::string* name) const {
  const std::string text(path);
  // Example: "a/b.cfg" gives folder a and name b.cfg; "/x" has its separator at 0, so its folder
  // is the root; "x" lies in the current folder.
  const size_t slash = text.find_last_of(platform::kPathSeparators);
  *name = slash == std::string::npos ? text : text.substr(slash + 1);
  // A trailing separator, or a last part of . or .., names no entry, so this fails before any
  // folder is looked up.
  if (name->empty() || *name == "." || *name == "..") return false;
  *folder =
      slash == std::string::npos ? current_ : FindFolder(slash == 0 ? "/" : text.substr(0, slash));
  return *folder != nullptr;
}

MemoryPlatform::Entries::iterator MemoryPlatform::Lookup(Folder& folder,
                                                        const std::string& name) const {
  // Without a key, names match byte for byte through the map's own search.
  if (key_ == nullptr) return folder.entries.find(name);
  const std::string wanted = key_(name);
  // With a key, every entry's key is computed in a linear scan, and the first entry in map order
  // whose key matches wins.
  return std::find_if(folder.entries.begin(), folder.entries.end(),
                      [&](const Entries::value_type& entry) { return key_(entry.first) == wanted; });
}

MemoryPlatform::Open* MemoryPlatform::Find(FileHandle handle, const char* operation) {
  const auto found = handles_.find(handle.value);
  if (found != handles_.end()) return &found->second;
  // Records the operation with the handle number.
  misuse.push_back(std::string(operation) + " " + std::to_string(handle.value));
  return nullptr;
}

MemoryPlatform::Open* MemoryPlatform::FindFile(FileHandle handle, const char* operation,
                                               bool writing) {
  Open* open = Find(handle, operation);
  // Passes only a handle that holds a file and was opened the way the call needs, so a read handle
  // fails Write and a write handle fails Read.
  if (open == nullptr || (open->file != nullptr && open->writable == writing)) return open;
  misuse.push_back(std::string(operation) + " " + std::to_string(handle.value));
  return nullptr;
}

FileHandle MemoryPlatform::Add(Open open) {
  // Numbers count up and are never reused within this object, so a closed handle is caught as
  // misuse rather than reaching a newer file.
  const intptr_t handle = nextHandle_++;
  handles_.emplace(handle, std::move(open));
  return FileHandle{handle};
}

FileIdentity MemoryPlatform::IdentityOf(const File& file) {
  FileIdentity identity;
  // All files share one volume, so identities differ by index; size and write count change with
  // each Write.
  identity.volume = 1;
  identity.index = file.index;
  identity.size = static_cast<int64_t>(file.bytes.size());
  // The write count stands in for seconds, so every Write changes the identity.
  identity.modifiedSeconds = file.writes;
  return identity;
}

bool MemoryPlatform::GetCurrentDir(char* buffer, uint32_t size) {
  const Operation operation(this, "getcwd");
  // With no room even for the terminator, nothing is written.
  if (size == 0) return false;
  buffer[0] = '\0';
  const auto chain = CurrentChain();
  if (chain.empty()) return false;
  std::string path;
  // Skips the root's empty name; for root, a, b the path is "/a/b".
  for (size_t i = 1; i < chain.size(); ++i) path += "/" + chain[i].first;
  if (path.empty()) path = "/";
  // size counts the terminator, so "/a" needs a buffer of 3.
  if (path.size() >= size) return false;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

bool MemoryPlatform::SetCurrentDir(const char* path) {
  const Operation operation(this, std::string("chdir ") + path);
  std::shared_ptr<Folder> folder = FindFolder(path);
  if (folder == nullptr) return false;
  current_ = std::move(folder);
  return true;
}

FileHandle MemoryPlatform::OpenCurrentDir() {
  const Operation operation(this, "opencwd");
  Open open;
  // The shared pointer keeps the folder alive, so ReturnToDir can come back to it even once it is
  // unreachable.
  open.folder = current_;
  return Add(std::move(open));
}

bool MemoryPlatform::ReturnToDir(FileHandle dir) {
  const Operation operation(this, "returntodir");
  const Open* open = Find(dir, "returntodir");
  if (open == nullptr || open->folder == nullptr) return false;
  current_ = open->folder;
  return true;
}

bool MemoryPlatform::ListCurrentDir(std::vector<std::string>* names) {
  const Operation operation(this, "list");
  // Names come out in map order of their spelling, and the call never fails.
  for (const auto& entry : current_->entries) names->push_back(entry.first);
  return true;
}

bool MemoryPlatform::ListAsideFolder(std::vector<std::string>*) {
  // There is no aside folder, so listing it fails after recording error code 0.
  platform::RecordError(0);
  return false;
}

bool MemoryPlatform::DeleteFile(const char* name) {
  const Operation operation(this, std::string("delete ") + name);
  std::shared_ptr<Folder> folder;
  std::string last;
  if (!Locate(name, &folder, &last)) return false;
  const auto found = Lookup(*folder, last);
  // A folder under the name is not a file, so this fails like a missing name.
  if (found == folder->entries.end() || found->second.file == nullptr) return false;
  // An open handle on the deleted file keeps working on its File.
  Remove(folder.get(), found);
  return true;
}

bool MemoryPlatform::DeleteFileIfUnchanged(const char* name, const FileIdentity& identity) {
  const Operation operation(this, std::string("deleteifunchanged ") + name);
  std::shared_ptr<Folder> folder;
  std::string last;
  if (!Locate(name, &folder, &last)) return false;
  const auto found = Lookup(*folder, last);
  if (found == folder->entries.end() || found->second.file == nullptr ||
      !(IdentityOf(*found->second.file) == identity)) {
    return false;
  }
  Remove(folder.get(), found);
  return true;
}

FileHandle MemoryPlatform::OpenForReading(const char* name, FileIdentity* identity,
                                          platform::OpenFailure* failure) {
  const Operation operation(this, std::string("open ") + name);
  std::shared_ptr<Folder> folder;
  std::string last;
  const bool located = Locate(name, &folder, &last);
  // When the path is not located, found stays unused, since the next test checks located first.
  const auto found = located ? Lookup(*folder, last) : Entries::iterator{};
  if (!located || found == folder->entries.end()) {
    *failure = platform::OpenFailure::kMissing;
    return FileHandle{};
  }
  if (found->second.file == nullptr) {
    *failure = platform::OpenFailure::kNotAFile;
    return FileHandle{};
  }
  *identity = IdentityOf(*found->second.file);
  Open open;
  open.file = found->second.file;
  return Add(std::move(open));
}

IoStatus MemoryPlatform::Read(FileHandle file, void* buffer, size_t size, size_t* done) {
  const Operation operation(this, "read " + std::to_string(size));
  *done = 0;
  Open* open = FindFile(file, "read", false);
  if (open == nullptr) return IoStatus::kFailed;
  const std::string& bytes = open->file->bytes;
  // At or past the end, done stays 0 and the read still returns kOk. Example: with 10 bytes,
  // position 8 and size 4, done is 2.
  if (open->position < bytes.size()) *done = std::min(size, bytes.size() - open->position);
  // The min keeps the source pointer in range when position lies beyond the end.
  std::memcpy(buffer, bytes.data() + std::min(open->position, bytes.size()), *done);
  open->position += *done;
  return IoStatus::kOk;
}

bool MemoryPlatform::IdentifyOpenFile(FileHandle file, FileIdentity* identity) {
  const Operation operation(this, "identify");
  Open* open = Find(file, "identify");
  if (open == nullptr) return false;
  if (open->file == nullptr) {
    misuse.push_back("identify " + std::to_string(file.value));
    return false;
  }
  *identity = IdentityOf(*open->file);
  return true;
}

bool MemoryPlatform::IdentifyEntry(const char* path, FileIdentity* identity) {
  const Operation operation(this, std::string("identifyentry ") + path);
  std::shared_ptr<Folder> folder;
  std::string last;
  if (!Locate(path, &folder, &last)) return false;
  const auto found = Lookup(*folder, last);
  if (found == folder->entries.end()) return true;
  if (found->second.file == nullptr) {
    // A folder gets index 0, which no file has, since file indexes start at 1.
    identity->volume = 1;
    identity->index = 0;  // no file has it
    identity->size = 0;
    return true;
  }
  *identity = IdentityOf(*found->second.file);
  return true;
}

TargetKind MemoryPlatform::InspectTarget(const char* path, FileAttributes* attributes) {
  const Operation operation(this, std::string("inspect ") + path);
  std::shared_ptr<Folder> folder;
  std::string last;
  if (!Locate(path, &folder, &last)) return TargetKind::kMissing;
  const auto found = Lookup(*folder, last);
  if (found == folder->entries.end()) return TargetKind::kMissing;
  // A folder under the name is neither missing nor writable.
  if (found->second.file == nullptr) return TargetKind::kOther;
  attributes->present = true;
  // Modes are not modelled, so every file reports 0644.
  attributes->mode = 0644;
  return TargetKind::kWritable;
}

// Without permissions a name may be made wherever its folder is.
bool MemoryPlatform::MayCreateEntry(const char* path) {
  const Operation operation(this, std::string("maycreate ") + path);
  std::shared_ptr<Folder> folder;
  std::string last;
  return Locate(path, &folder, &last);
}

// Without permissions a name may be changed wherever its folder is.
bool MemoryPlatform::MayChangeEntry(const char* path) {
  const Operation operation(this, std::string("maychange ") + path);
  std::shared_ptr<Folder> folder;
  std::string last;
  return Locate(path, &folder, &last);
}

FileHandle MemoryPlatform::CreateExclusive(const char* path, const FileAttributes&, bool* exists) {
  const Operation operation(this, std::string("create ") + path);
  *exists = false;
  std::shared_ptr<Folder> folder;
  std::string last;
  if (!Locate(path, &folder, &last)) return FileHandle{};
  const auto found = Lookup(*folder, last);
  // With a key, an entry matching under another spelling is reused; otherwise operator[] adds an
  // empty entry, which the test below treats as free.
  Entry& entry = found != folder->entries.end() ? found->second : folder->entries[last];
  if (entry.file != nullptr || entry.folder != nullptr) {
    *exists = true;
    return FileHandle{};
  }
  // The new file is empty both now and durably, but its entry is not durable until the folder is
  // synced.
  entry.file = std::make_shared<File>(File{nextIndex_++, 0, "", ""});
  Open open;
  open.file = entry.file;
  open.writable = true;
  return Add(std::move(open));
}

IoStatus MemoryPlatform::Write(FileHandle file, const void* data, size_t size, size_t* done) {
  const Operation operation(this, "write " + std::to_string(size));
  *done = 0;
  Open* open = FindFile(file, "write", true);
  if (open == nullptr) return IoStatus::kFailed;
  std::string& bytes = open->file->bytes;
  // Writing past the end grows the file, zero-filling any gap between the old end and the
  // position.
  if (bytes.size() < open->position + size) bytes.resize(open->position + size);
  std::memcpy(&bytes[open->position], data, size);
  open->position += size;
  // Each Write counts once whatever its size, so two Writes of the same bytes still change the
  // identity.
  ++open->file->writes;
  *done = size;
  return IoStatus::kOk;
}

// Modes are not modelled; only the handle is checked.
bool MemoryPlatform::RestoreMode(FileHandle file, const FileAttributes&) {
  const Operation operation(this, "restoremode");
  return FindFile(file, "restoremode", true) != nullptr;
}

// Starting the writeback makes nothing durable: a cut after it keeps what
// the last Sync made durable, as a cut before it does.
void MemoryPlatform::StartSync(FileHandle file) {
  const Operation operation(this, "startsync");
  // The handle is still checked, so a wrong one is recorded as misuse.
  FindFile(file, "startsync", true);
}

bool MemoryPlatform::Sync(FileHandle file) {
  const Operation operation(this, "sync");
  Open* open = Find(file, "sync");
  if (open == nullptr) return false;
  // A file handle makes the file's contents durable; a folder handle from OpenCurrentDir makes
  // that folder's entries durable.
  if (open->file != nullptr) {
    open->file->durableBytes = open->file->bytes;
  } else {
    SyncFolder(open->folder.get());
  }
  return true;
}

bool MemoryPlatform::Close(FileHandle file) {
  const Operation operation(this, "close");
  if (Find(file, "close") == nullptr) return false;
  handles_.erase(file.value);
  return true;
}

bool MemoryPlatform::Rename(const char* from, const char* to) {
  const Operation operation(this, std::string("rename ") + from + " " + to);
  return MoveFile(from, to, true);
}

bool MemoryPlatform::RenameNoReplace(const char* from, const char* to) {
  const Operation operation(this, std::string("renamenoreplace ") + from + " " + to);
  return MoveFile(from, to, false);
}

bool MemoryPlatform::MoveFile(const char* from, const char* to, bool replacing) {
  std::shared_ptr<Folder> fromFolder;
  std::shared_ptr<Folder> toFolder;
  std::string fromName;
  std::string toName;
  if (!Locate(from, &fromFolder, &fromName) || !Locate(to, &toFolder, &toName)) return false;
  const auto source = Lookup(*fromFolder, fromName);
  if (source == fromFolder->entries.end() || source->second.file == nullptr) return false;
  const auto target = Lookup(*toFolder, toName);
  if (replacing) {
    // Renaming a file onto itself succeeds and changes nothing; with a key, "A.cfg" to "a.cfg"
    // lands here and keeps the spelling "A.cfg".
    if (fromFolder == toFolder && target == source) return true;
    if (target != toFolder->entries.end() && target->second.folder != nullptr) return false;
  } else if (target != toFolder->entries.end()) {
    return false;
  }
  // Copied before the erase, which invalidates source.
  const Entry moved = source->second;
  // A name folded alike keeps the spelling it was first given.
  const std::string name = target != toFolder->entries.end() ? target->first : toName;
  // The move changes only entries, so neither folder's durable state changes until that folder is
  // synced.
  fromFolder->entries.erase(source);
  // A file already under the name is replaced in the map, and its entry is gone.
  toFolder->entries[name] = moved;
  return true;
}

bool MemoryPlatform::SyncDirectoryOf(const char* path) {
  const Operation operation(this, std::string("syncdir ") + path);
  std::shared_ptr<Folder> folder;
  std::string last;
  // Syncs the folder holding the path's last part, which need not exist, so "dir/x" syncs dir.
  if (!Locate(path, &folder, &last)) return false;
  SyncFolder(folder.get());
  return true;
}
