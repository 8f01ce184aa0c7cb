#ifndef CFG2XCF_XML_DOCUMENTSINK_H_
#define CFG2XCF_XML_DOCUMENTSINK_H_

#include <cstddef>

// Where an XmlWriter hands the bytes of its document: the caller implements
// Write to keep them in memory, gather them for a file or anything else.
// The writer hands them over in document order, each byte once.
class DocumentSink {
 public:
  DocumentSink() = default;
  DocumentSink(const DocumentSink&) = delete;
  DocumentSink& operator=(const DocumentSink&) = delete;
  virtual ~DocumentSink() = default;

  // Takes the next `size` bytes of the document, which are valid only
  // during the call. May throw (std::bad_alloc when memory runs out): the
  // writer lets the exception through and is then good only for destroying.
  virtual void Write(const char* bytes, size_t size) = 0;
};

#endif  // CFG2XCF_XML_DOCUMENTSINK_H_
