#ifndef CFG2XCF_CONTRACT_OUTPUTNAME_H_
#define CFG2XCF_CONTRACT_OUTPUTNAME_H_

#include <string>

#include "util/String.h"

// The name of the document that replaces a legacy file: the legacy name with
// every ".cfg" replaced by ".xcf", in the same folder.

// Sets `outputName` to `legacyName` with every ".cfg" replaced by ".xcf".
// False when that changes nothing, since the output would then overwrite
// the legacy file. Throws std::bad_alloc when memory runs out.
bool MakeOutputName(const char* legacyName, String* outputName);

// The name of the document that replaces `legacyName` (see MakeOutputName);
// empty when there is none. Throws std::bad_alloc when memory runs out.
std::string DocumentName(const char* legacyName);

#endif  // CFG2XCF_CONTRACT_OUTPUTNAME_H_
