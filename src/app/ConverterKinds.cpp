/*
 * Defines the converter table the pass runs, one ConvertWithModel instantiation per legacy kind.
 */
#include "app/ConverterKinds.h"

#include "clientconfig/ClientConfig.h"
#include "playlistwindow/PlaylistWindowConfig.h"

// Aggregate order follows ConverterKinds' fields: client configuration first, then preset.
const ConverterKinds kLegacyConverters{&ConvertWithModel<ClientConfig>,
                                       &ConvertWithModel<PlaylistWindowConfig>};
