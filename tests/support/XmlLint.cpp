/*
 * Checks a document by writing it to a temporary file with a random name, running xmllint on it
 * through the shell with its messages sent to a second file, then reading those messages back and
 * removing both files.
 */
#include "support/XmlLint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "support/TempFolder.h"

namespace fs = std::filesystem;

bool IsWellFormedXml(const std::string& document, std::string* complaints) {
  std::random_device seed;
  const fs::path base = fs::temp_directory_path() / ("cfg2xcf-lint-" + std::to_string(seed()));
  const fs::path input = base.string() + ".xml";
  const fs::path errors = base.string() + ".err";
  WriteFile(input, document);
  const std::string command =
      "xmllint --noout '" + input.string() + "' 2>'" + errors.string() + "'";
  const int status = std::system(command.c_str());
  *complaints = ReadFile(errors).value_or("");
  fs::remove(input);
  fs::remove(errors);
  // A nonzero status covers both a rejected document and xmllint failing to run.
  return status == 0;
}

void ExpectWellFormedXml(const std::string& document) {
  if (!kXmlLintRuns) return;
  std::string complaints;
  EXPECT_TRUE(IsWellFormedXml(document, &complaints)) << complaints;
}
