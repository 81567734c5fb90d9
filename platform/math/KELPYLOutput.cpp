/*
 * Chooses the target anew at each write: the innermost capture, else the open file, else the
 * standard stream. A capture or a newly opened file therefore takes effect with the next write,
 * and settings such as precision belong to whichever target is current.
 */
#include "KELPYLOutput.h"

#include <iostream>

KELPYLOutput::KELPYLOutput(std::ostream& iStandard) : _Standard(iStandard), _Capture(nullptr) {}

KELPYLOutput& KELPYLOutput::GetOut() {
  static KELPYLOutput out(std::cout);
  return out;
}

KELPYLOutput& KELPYLOutput::GetStatus() {
  // Shares std::cout with GetOut but has a file and a capture of its own.
  static KELPYLOutput status(std::cout);
  return status;
}

KELPYLOutput& KELPYLOutput::GetErr() {
  static KELPYLOutput err(std::cerr);
  return err;
}

std::ostream& KELPYLOutput::Stream() {
  if (_Capture) return *_Capture;
  if (_File.is_open()) return _File;
  return _Standard;
}

int KELPYLOutput::precision(int iDigits) {
  return static_cast<int>(Stream().precision(iDigits));
}

int KELPYLOutput::precision() const {
  return static_cast<int>(const_cast<KELPYLOutput*>(this)->Stream().precision());
}

void KELPYLOutput::flush() { Stream().flush(); }

HRESULT KELPYLOutput::OpenFile(const char* iPath) {
  if (!iPath || !*iPath) return E_FAIL;
  std::ofstream file(iPath, std::ios::out | std::ios::trunc);
  if (!file) return E_FAIL;
  _File = std::move(file);
  return S_OK;
}

void KELPYLOutput::CloseFile() {
  if (_File.is_open()) _File.close();
}

KELPYLOutputCapture::KELPYLOutputCapture(KELPYLOutput& ioOutput)
    : _Output(ioOutput), _Previous(ioOutput._Capture) {
  // The capture starts with the digits the stream had, as callers expect.
  _Text.precision(ioOutput.Stream().precision());
  _Output._Capture = &_Text;
}

// Captures of one stream must end in the reverse order of their start, since each puts back the
// pointer it found.
KELPYLOutputCapture::~KELPYLOutputCapture() { _Output._Capture = _Previous; }
