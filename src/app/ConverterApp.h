#ifndef CFG2XCF_APP_CONVERTERAPP_H_
#define CFG2XCF_APP_CONVERTERAPP_H_

// The application: one conversion pass over the client folder that is the
// current directory, then the end of the process.
class ConverterApp {
 public:
  // Runs the pass and returns false, so that the process ends at once. No
  // error of the pass escapes, running out of memory included.
  bool InitInstance();
};

#endif  // CFG2XCF_APP_CONVERTERAPP_H_
