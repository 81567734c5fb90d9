// The modeller's trace streams: trace (GetOut), status (GetStatus) and error
// (GetErr). Three process-wide objects owned here; tests redirect one with
// KELPYLOutputCapture.
#pragma once

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "KELTypes.h"

class KELPYLOutput {
 public:
  static KELPYLOutput& GetOut();
  static KELPYLOutput& GetStatus();
  static KELPYLOutput& GetErr();

  KELPYLOutput(const KELPYLOutput&) = delete;
  KELPYLOutput& operator=(const KELPYLOutput&) = delete;

  template <class T>
  KELPYLOutput& operator<<(const T& iValue) {
    Stream() << iValue;
    return *this;
  }
  // std::endl, std::flush and the other manipulators.
  KELPYLOutput& operator<<(std::ostream& (*iManipulator)(std::ostream&)) {
    Stream() << iManipulator;
    return *this;
  }

  // Digits of the reals written from now on; returns the former setting.
  int precision(int iDigits);
  int precision() const;
  void flush();

  // Writes into a file from now on (truncated); E_FAIL, target unchanged,
  // when it cannot be opened. CloseFile goes back to the standard stream.
  HRESULT OpenFile(const char* iPath);
  void CloseFile();
  bool HasFile() const { return _File.is_open() && _Capture == nullptr; }

  // Where the text goes now: a capture, the file or the standard stream.
  std::ostream& Stream();

 private:
  explicit KELPYLOutput(std::ostream& iStandard);
  friend class KELPYLOutputCapture;

  std::ostream& _Standard;    // std::cout or std::cerr
  std::ofstream _File;        // set by OpenFile
  std::ostream* _Capture;     // innermost live capture, null when none
};

// Redirects one trace stream into a string while alive (captures nest; the
// outer one sees nothing of what the inner one took).
class KELPYLOutputCapture {
 public:
  explicit KELPYLOutputCapture(KELPYLOutput& ioOutput = KELPYLOutput::GetOut());
  ~KELPYLOutputCapture();
  KELPYLOutputCapture(const KELPYLOutputCapture&) = delete;
  KELPYLOutputCapture& operator=(const KELPYLOutputCapture&) = delete;

  std::string Text() const { return _Text.str(); }

 private:
  KELPYLOutput& _Output;    // the stream redirected
  std::ostream* _Previous;  // capture to put back
  std::ostringstream _Text;
};
