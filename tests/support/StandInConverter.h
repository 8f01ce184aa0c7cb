#ifndef CFG2XCF_TESTS_SUPPORT_STANDINCONVERTER_H_
#define CFG2XCF_TESTS_SUPPORT_STANDINCONVERTER_H_

#include <string>

#include "platform/AtomicStore.h"
#include "platform/Platform.h"
#include "util/LegacyStream.h"
#include "util/String.h"

// A converter of a made-up legacy format: the signature "STANDIN1", then one
// counted text, which its document carries as an attribute. It follows the
// converter contract the way the real converters do, so the conversion run
// can be tested without them.
class StandInConverter {
 public:
  static constexpr char kSignature[] = "STANDIN1";

  bool LoadLegacy(const char* name, LegacyRead* read = nullptr);
  bool SaveXml(const char* name, platform::StoreGroup* group = nullptr,
               platform::StoreResult* stored = nullptr);

  // The bytes of a legacy file holding `text`.
  static std::string Legacy(const std::string& text);
  // The document converted from it; `text` as escaped in the document.
  static std::string Converted(const std::string& text);

 private:
  String text_;  // starts empty in every new converter
};

#endif  // CFG2XCF_TESTS_SUPPORT_STANDINCONVERTER_H_
