#ifndef CFG2XCF_PLATFORM_DRYRUNPLATFORM_H_
#define CFG2XCF_PLATFORM_DRYRUNPLATFORM_H_

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ForwardingPlatform.h"
#include "platform/Platform.h"

namespace platform {

// A platform that looks and reads through `real` but only pretends to
// change a file or a folder: creating, writing, syncing, renaming and
// deleting succeed without doing anything. Made current for its lifetime,
// it turns the conversion pass into a dry run that takes every decision the
// real pass would take where nothing fails, since it is that pass. A file
// an interrupted run left aside is moved back in pretence too: in its
// folder it is seen under its own name, as the real run will see it, and
// its aside path, like every name whose delete was pretended, is seen
// free. The scratch folder of the deletes is made in pretence where the
// real run could make it or take the one there.
//
// Pretended files get handles of their own, which the other calls tell from
// the real ones. A create, rename or delete is pretended only where the
// real platform says the process may make it (MayCreateEntry,
// MayChangeEntry), so that the dry run keeps the files the real run would
// keep for want of permission. A delete of a file that was read is
// pretended only while the file is still the one that was read, unchanged:
// that check is made for real. A name whose delete was pretended is then
// gone from its folder, whatever path the folder is entered by (a preset
// folder that is a link to the client folder), and a link to a file whose
// own name was pretended deleted leads nowhere, as after the real delete.
class DryRunPlatform final : public ForwardingPlatform {
 public:
  explicit DryRunPlatform(Platform& real);

  // Only these calls differ from the real platform's: the ones that change
  // something, pretended instead, and the calls that see a file under the
  // name its pretended move back gave it. Every other call looks or reads
  // through `real` as it is.
  bool ListCurrentDir(std::vector<std::string>* names) override;
  bool DeleteFile(const char* name) override;
  bool DeleteFileIfUnchanged(const char* name, const FileIdentity& identity) override;
  bool MakeAsideFolder() override;
  bool RemoveAsideFolder() override;
  TargetKind InspectTarget(const char* path, FileAttributes* attributes) override;
  FileHandle OpenForReading(const char* name, FileIdentity* identity,
                            OpenFailure* failure) override;
  // A pretended file is described as none (size -1): it is no real file.
  bool IdentifyOpenFile(FileHandle file, FileIdentity* identity) override;
  FileHandle CreateExclusive(const char* path, const FileAttributes& attributes,
                             bool* exists) override;
  IoStatus Write(FileHandle file, const void* data, size_t size, size_t* done) override;
  bool RestoreMode(FileHandle file, const FileAttributes& attributes) override;
  void StartSync(FileHandle file) override;
  bool Sync(FileHandle file) override;
  bool Close(FileHandle file) override;
  bool Rename(const char* from, const char* to) override;
  bool RenameNoReplace(const char* from, const char* to) override;
  bool SyncDirectoryOf(const char* path) override;

 private:
  bool IsPretended(FileHandle file) const { return pretended_.count(file.value) != 0; }
  // The name the file that now has the name `name` really has: the aside
  // name of a file whose move back was pretended, else `name` itself.
  const char* RealName(const char* name) const;
  // The current directory's path; empty when it cannot be had.
  std::string CurrentFolder() const;
  // Whether the current directory is the one of the pretended moves back.
  bool InMovedBackFolder() const;
  // The volume and index of the current directory, which no path it is
  // entered by changes; false when they cannot be had.
  bool CurrentFolderIdentity(std::pair<uint64_t, uint64_t>* folder) const;
  // Records that the entry `name` of the current directory is gone in
  // pretence; false when that cannot be recorded.
  bool PretendGone(const char* name);
  // Whether the entry `name` of the current directory is gone in pretence.
  // Throws std::bad_alloc.
  bool IsGone(const char* name) const;

  PlatformOverride override_;
  // Pretended handles count down from -2: no platform gives out a negative
  // file handle other than -1, the closed one.
  std::set<intptr_t> pretended_;
  // The files whose moves back from aside were pretended, all in the folder
  // `movedBackFolder_` (the pass tidies one folder at a time): each name
  // they now have, with the aside name they really have. Seen only while
  // that folder is current, by its path: the pass leaves a folder and comes
  // back to it while it works there.
  std::map<std::string, std::string> movedBack_;
  std::string movedBackFolder_;
  // The entries that pretended deletes and moves back took away: the
  // volume and index of their folder, which any path into it shares, and
  // their name there.
  std::set<std::pair<std::pair<uint64_t, uint64_t>, std::string>> gone_;
  // The files (volume and index) whose own names were pretended deleted.
  std::set<std::pair<uint64_t, uint64_t>> deleted_;
  intptr_t nextPretended_ = -2;
};

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_DRYRUNPLATFORM_H_
