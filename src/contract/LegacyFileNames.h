#ifndef CFG2XCF_CONTRACT_LEGACYFILENAMES_H_
#define CFG2XCF_CONTRACT_LEGACYFILENAMES_H_

#include "platform/Platform.h"

// Where the legacy files lie in every client folder.

// The client configuration, in the client folder itself.
constexpr const char* kClientConfigFile = "jarvui.cfg";

// The folder of the playlist window presets, relative to the client folder:
// "userpresets" with the platform's path separator.
constexpr char kPresetFolder[] = {'u', 's', 'e', 'r', 'p', 'r', 'e', 's',
                                  'e', 't', 's', platform::kPathSeparator, '\0'};

#endif  // CFG2XCF_CONTRACT_LEGACYFILENAMES_H_
