#ifndef CFG2XCF_TESTS_FUZZ_DOCUMENTSHAPE_H_
#define CFG2XCF_TESTS_FUZZ_DOCUMENTSHAPE_H_

#include <cstddef>
#include <string>

// The root element names of the two documents.
constexpr char kClientConfigRoot[] = "JarvPlayerClientConfig";
constexpr char kPresetRoot[] = "JarvPlayerClientWindowConfig";

// The most bytes a document made from `legacySize` legacy bytes may take: a
// fixed part plus a bounded number per legacy byte. Every list entry a
// reader makes costs it at least four bytes of the file, and no text grows
// more than sixfold by escaping, so a document beyond this bound means the
// reader made something of nothing, and its time and memory are no longer
// linear in the file's size.
size_t DocumentSizeLimit(size_t legacySize);

// Aborts as a finding (see Require) unless `document` has the shape that
// every converted document has, whatever bytes it came from:
// - it begins with the two comments and the start tag of the element
//   `root`, configversion first, and ends with that element's end tag;
// - every line feed follows a CR (texts may hold a CR of their own);
// - it holds no NUL byte and at most `limit` bytes;
// - markup characters appear only as markup: "<" and ">" only around tags,
//   "\"" only around attribute values, "'" nowhere outside a tag, and "&"
//   only to begin one of the five entity references escaping writes. That
//   holds only if every text and attribute value was escaped.
void RequireDocumentShape(const std::string& document, const char* root, size_t limit);

#endif  // CFG2XCF_TESTS_FUZZ_DOCUMENTSHAPE_H_
