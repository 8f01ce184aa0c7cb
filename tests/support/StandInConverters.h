#ifndef CFG2XCF_TESTS_SUPPORT_STANDINCONVERTERS_H_
#define CFG2XCF_TESTS_SUPPORT_STANDINCONVERTERS_H_

#include "app/ConverterKinds.h"
#include "support/StandInConverter.h"

// The stand-in converter for both kinds of legacy file, so that the pass
// runs without the real converters; for the tests that link the pass.
inline const ConverterKinds kStandInConverters{&ConvertWithModel<StandInConverter>,
                                               &ConvertWithModel<StandInConverter>};

#endif  // CFG2XCF_TESTS_SUPPORT_STANDINCONVERTERS_H_
