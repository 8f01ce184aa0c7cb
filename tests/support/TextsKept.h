#ifndef CFG2XCF_TESTS_SUPPORT_TEXTSKEPT_H_
#define CFG2XCF_TESTS_SUPPORT_TEXTSKEPT_H_

#include <initializer_list>
#include <string>
#include <utility>

#include "util/String.h"

// How many of `texts`, each a text a model holds beside the text its legacy
// file holds, in the order the file holds them, agree from the first on: of
// a read that stopped part way, the texts it got to.
inline int LeadingTextsKept(
    std::initializer_list<std::pair<const String*, const std::string*>> texts) {
  int kept = 0;
  for (const auto& [held, written] : texts) {
    const std::string text =
        held->IsEmpty() ? std::string() : std::string(held->GetText(), held->GetLength());
    if (text != *written) break;
    ++kept;
  }
  return kept;
}

#endif  // CFG2XCF_TESTS_SUPPORT_TEXTSKEPT_H_
