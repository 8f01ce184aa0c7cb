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
//                platform::StoreGroup* group,          // in a group or alone,
//                platform::StoreResult* stored);       // and say how that went
//   bool BuildXml(std::string* document);              // the same bytes, in memory
// none of which lets an exception out. SaveXml stores through StoreDocument:
// without a group the document is durable under its name on return; with
// one, its temporary, written in full, joins the group and is synced and
// renamed when the group commits (a converter whose document must be closed
// before SaveXml returns commits the group itself). The run stores every
// document of a folder in one group, commits it, syncs the folder once, and
// only then deletes each legacy file whose LoadLegacy returned true and
// whose document the commit stored, and only while its name still refers
// to the file that was read. Durability rests on each file's own sync: the
// writeback the group starts first only lets the system write the files
// back together, and where the system cannot start it (a Linux file system
// without it, a Windows thread pool that takes no work) each sync does the
// whole work.

// The first line of every converted document, line end included: what
// every temporary the converter writes begins with, once it has bytes.
constexpr char kDocumentHead[] = "<!-- This is a generated configuration file. -->\r\n";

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

// Stores the document that `addDocument` builds (see WriteDocument) as the
// file `path`, its bytes written straight into the file as they are made,
// in `group` or alone (see StoredDocument::Store for the result). Throws
// what the writer throws, leaving no temporary.
template <typename AddDocument>
bool StoreDocument(AddDocument addDocument, const char* path, platform::StoreGroup* group,
                   platform::StoreResult* stored) {
  StoredDocument document(group);
  if (document.Create(path)) WriteDocument(addDocument, &document);
  return document.Store(stored);
}

#endif  // CFG2XCF_CONTRACT_CONVERTERCONTRACT_H_
