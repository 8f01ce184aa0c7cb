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
// an interrupted run left aside is not moved back either, so the dry run
// does not see it.
//
// Pretended files get handles of their own, which the other calls tell from
// the real ones. A create, rename or delete is pretended only where the
// real platform says the process may make it (MayChangeEntry), so that the
// dry run keeps the files the real run would keep for want of permission.
// A delete of a file that was read is pretended only while the file is
// still the one that was read, unchanged: that check is made for real. A
// link to a file whose own name the dry run pretended to delete then leads
// nowhere, as after the real delete.
class DryRunPlatform final : public ForwardingPlatform {
 public:
  explicit DryRunPlatform(Platform& real);

  // Only these calls differ from the real platform's: the ones that change
  // something, pretended instead; the moves to another current directory,
  // which end what the pretended moves back meant there; and the calls that
  // see a file under the name its pretended move back gave it. Every other
  // call looks or reads through `real` as it is.
  bool SetCurrentDir(const char* path) override;
  bool ReturnToDir(FileHandle dir) override;
  bool ListCurrentDir(std::vector<std::string>* names) override;
  bool DeleteFile(const char* name) override;
  bool DeleteFileIfUnchanged(const char* name, const FileIdentity& identity) override;
  FileHandle OpenForReading(const char* name, FileIdentity* identity,
                            OpenFailure* failure) override;
  FileHandle CreateExclusive(const char* path, const FileAttributes& attributes,
                             bool* exists) override;
  IoStatus Write(FileHandle file, const void* data, size_t size, size_t* done) override;
  bool RestoreMode(FileHandle file, const FileAttributes& attributes) override;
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

  PlatformOverride override_;
  // Pretended handles count down from -2: no platform gives out a negative
  // file handle other than -1, the closed one.
  std::set<intptr_t> pretended_;
  // The files of the current directory whose moves back from aside were
  // pretended: each name they now have, with the aside name they really
  // have. Forgotten when the current directory changes.
  std::map<std::string, std::string> movedBack_;
  // The files (volume and index) whose own names were pretended deleted.
  std::set<std::pair<uint64_t, uint64_t>> deleted_;
  intptr_t nextPretended_ = -2;
};

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_DRYRUNPLATFORM_H_
