#ifndef CFG2XCF_CONTRACT_LEGACYFILENAMES_H_
#define CFG2XCF_CONTRACT_LEGACYFILENAMES_H_

// Where the legacy files lie in every client folder.

// The client configuration, in the client folder itself.
constexpr const char* kClientConfigFile = "jarvui.cfg";

// The folder of the playlist window presets, in the client folder.
constexpr const char* kPresetFolder = "userpresets";

#endif  // CFG2XCF_CONTRACT_LEGACYFILENAMES_H_
