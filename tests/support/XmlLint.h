#ifndef CFG2XCF_TESTS_SUPPORT_XMLLINT_H_
#define CFG2XCF_TESTS_SUPPORT_XMLLINT_H_

#include <string>

// Whether a real XML parser (libxml2's xmllint) accepts `document` as
// well-formed; its complaints go to `*complaints`.
bool IsWellFormedXml(const std::string& document, std::string* complaints);

// Whether IsWellFormedXml can run xmllint: not from a Windows program. The
// Windows build's documents are compared byte for byte with the Linux
// build's instead (tests/windows), which are checked.
#ifdef _WIN32
constexpr bool kXmlLintRuns = false;
#else
constexpr bool kXmlLintRuns = true;
#endif

// Expects a real XML parser to accept `document` where xmllint runs.
void ExpectWellFormedXml(const std::string& document);

#endif  // CFG2XCF_TESTS_SUPPORT_XMLLINT_H_
