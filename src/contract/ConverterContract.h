#ifndef CFG2XCF_CONTRACT_CONVERTERCONTRACT_H_
#define CFG2XCF_CONTRACT_CONVERTERCONTRACT_H_

#include <string>

#include "contract/DocumentSinks.h"
#include "xml/DocumentSink.h"
#include "xml/XmlWriter.h"

// What both converters share. A converter is a model class with
//   bool LoadLegacy(const char* legacyName,            // read the legacy file and say
//                   LegacyRead* read);                 // how, and which file it was;
//                                                      // false when it changed while
//                                                      // read (kChangedWhileRead)
//   bool SaveXml(const char* legacyName,               // store its XML replacement,
//                platform::FolderSync folderSync,      // syncing its folder or not,
//                platform::StoreResult* stored);       // and say how that went
//   bool BuildXml(std::string* document);              // the same bytes, in memory
// none of which lets an exception out. SaveXml syncs the folder unless told
// FolderSync::kByCaller; the run tells it so, stores every document of a
// folder, syncs the folder once, and only then deletes each legacy file
// whose LoadLegacy and SaveXml both returned true, and only while its name
// still refers to the file that was read.

// Begins every converted document: the two comments, then the root element
// `rootName` with its first attribute, configversion "1.00".
void BeginDocument(XmlWriter* writer, const char* rootName);

// Hands the document that `addDocument` (called with an XmlWriter) builds
// to `sink`, finished: the one way a converter's document is made, whether
// it is kept in memory (BuildXml) or stored (SaveXml). The writer streams
// (XmlWriter::kStreaming): `addDocument` adds every attribute before its
// element's first child, and the sink takes the bytes a piece at a time.
// Throws what the writer throws; the sink then holds no document.
template <typename AddDocument>
void WriteDocument(AddDocument addDocument, DocumentSink* sink) {
  XmlWriter writer(sink, XmlWriter::kStreaming);
  addDocument(&writer);
  writer.Finish();
}

// Sets `*document` to the bytes of the document that `addDocument` builds
// (see WriteDocument), without storing a file. False, leaving `*document`
// as it was, when building fails. Never throws.
template <typename AddDocument>
bool BuildDocumentBytes(AddDocument addDocument, std::string* document) {
  try {
    std::string bytes;
    StringSink sink(&bytes);
    WriteDocument(addDocument, &sink);
    document->swap(bytes);
    return true;
  } catch (...) {
    return false;
  }
}

#endif  // CFG2XCF_CONTRACT_CONVERTERCONTRACT_H_
