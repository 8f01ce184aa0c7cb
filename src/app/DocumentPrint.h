#ifndef CFG2XCF_APP_DOCUMENTPRINT_H_
#define CFG2XCF_APP_DOCUMENTPRINT_H_

#include <string>

#include "app/Console.h"

// Reads the legacy file `file` (a path), a client configuration or a
// playlist window preset as its signature says, and prints its XML
// document: the very bytes a conversion would store, CR LF line ends
// included. Changes no file. kExitDone when the document was handed to
// `console`, whether or not standard output took all of it (the console
// tells); otherwise one line on standard error saying why the file cannot
// be converted, and kExitCannotProceed. Never throws.
int PrintLegacyDocument(const std::string& file, Console& console);

#endif  // CFG2XCF_APP_DOCUMENTPRINT_H_
