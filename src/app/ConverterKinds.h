#ifndef CFG2XCF_APP_CONVERTERKINDS_H_
#define CFG2XCF_APP_CONVERTERKINDS_H_

#include <string>

#include "contract/OutputName.h"
#include "platform/AtomicStore.h"
#include "util/LegacyStream.h"

// Converts the legacy file `legacyName` of the current directory with a
// fresh model of its kind, released before it returns: reads the file,
// saying how in `*read`; once it was read, sets `*documentName` to the name
// of its document (see DocumentName) and writes the document into a file
// that joins `group`, to be synced and renamed when the group commits (the
// caller commits it and syncs the folder). True when the file joined; when
// it did not, `*stored` says why and platform::LastError() gives the error
// of the step that failed. May throw whatever the model lets out
// (std::bad_alloc when memory runs out for the model itself); the pass then
// keeps the file.
using LegacyFileConverter = bool (*)(const char* legacyName, LegacyRead* read,
                                     std::string* documentName, platform::StoreGroup* group,
                                     platform::StoreResult* stored);

// The converter of each kind of legacy file the conversion pass converts.
struct ConverterKinds {
  LegacyFileConverter clientConfig;  // kClientConfigFile, in the client folder
  LegacyFileConverter preset;        // each *.cfg of kPresetFolder
};

// The LegacyFileConverter of the model class `Model`, which follows the
// converter contract (see ConverterContract.h).
template <typename Model>
bool ConvertWithModel(const char* legacyName, LegacyRead* read, std::string* documentName,
                      platform::StoreGroup* group, platform::StoreResult* stored) {
  Model model;
  if (!model.LoadLegacy(legacyName, read)) return false;
  // Named before the document joins the group, so that no failure comes
  // between its joining and the pass's record of it.
  *documentName = DocumentName(legacyName);
  return model.SaveXml(legacyName, group, stored);
}

// The converters the product runs: ClientConfig for the client
// configuration, PlaylistWindowConfig for the presets.
extern const ConverterKinds kLegacyConverters;

#endif  // CFG2XCF_APP_CONVERTERKINDS_H_
