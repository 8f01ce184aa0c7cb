#ifndef CFG2XCF_APP_CONVERTERCONTRACT_H_
#define CFG2XCF_APP_CONVERTERCONTRACT_H_

#include "util/String.h"
#include "xml/XmlWriter.h"

// What both converters share. A converter is a model class with
//   bool LoadLegacy(const char* legacyName);  // read the legacy file
//   bool SaveXml(const char* legacyName);     // store its XML replacement
// neither of which lets an exception out; the run deletes the legacy file
// only after both returned true.

// The legacy file name the client configuration has in every client folder.
constexpr const char* kClientConfigFile = "jarvui.cfg";

// Sets `outputName` to `legacyName` with every ".cfg" replaced by ".xcf".
// False when that changes nothing, since the output would then overwrite
// the legacy file. Throws std::bad_alloc when memory runs out.
bool MakeOutputName(const char* legacyName, String* outputName);

// Begins every converted document: the two comments, then the root element
// `rootName` with its first attribute, configversion "1.00".
void BeginDocument(XmlWriter* writer, const char* rootName);

#endif  // CFG2XCF_APP_CONVERTERCONTRACT_H_
