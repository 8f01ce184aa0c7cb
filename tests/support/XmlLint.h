#ifndef CFG2XCF_TESTS_SUPPORT_XMLLINT_H_
#define CFG2XCF_TESTS_SUPPORT_XMLLINT_H_

#include <string>

// Whether a real XML parser (libxml2's xmllint) accepts `document` as
// well-formed; its complaints go to `*complaints`.
bool IsWellFormedXml(const std::string& document, std::string* complaints);

#endif  // CFG2XCF_TESTS_SUPPORT_XMLLINT_H_
