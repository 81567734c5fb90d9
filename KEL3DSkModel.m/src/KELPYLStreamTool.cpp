/*
 * Records 3D curves during a session and saves them together when it ends. BeginStream opens a
 * private factory, Stream3DCurve copies each curve into it and returns the tag of the copy, and
 * EndStream saves the list before closing that factory. One state variable keeps recording and
 * reading apart and rejects calls made out of order. Recording happens only when the environment
 * asks for it. Problems are written as messages, not returned as error codes.
 */
#include "KELPYLStreamTool.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "KEL3DSkVORCurve.h"
#include "KELCX_NPYL.h"
#include "KELCloneManager.h"
#include "KELCurve.h"
#include "KELEnv.h"
#include "KELGeoFactory.h"
#include "KELPYLContainer.h"
#include "KELPYLOutput.h"
#include "ListPOfKELGeometry.h"

namespace {
// Returned in place of a tag when no curve was recorded.
constexpr unsigned KELNotRecorded = 0xFFFFFFFFu;
constexpr int KELFirstCapacity = 10;
// Resolution of the factory that keeps the recorded copies.
constexpr double KELRecordResolution = 0.001;
// Kind of copy the clone manager is asked for.
constexpr int KELRecordCloneMode = 100;
const char* const KELErrorPrefix = "ERROR STREAM TOOL in ";
const char* const KELWarningPrefix = "WARNING STREAM TOOL in ";

void Message(const char* iPrefix, const char* iOperation) {
  KELPYLOutput::GetOut() << iPrefix << iOperation << " !" << std::endl;
}

char* CopyText(const std::string& iText) {
  // One more character makes room for the terminating zero, which the copy includes. The caller
  // frees the text with delete[].
  char* copy = new char[iText.size() + 1];
  std::memcpy(copy, iText.c_str(), iText.size() + 1);
  return copy;
}
}  // namespace

KELCSStreamTool* KELCreatePYLStreamTool(const char* iPath) { return new (std::nothrow) KELPYLStreamTool(iPath); }

// Keeps the pointer and not a copy of the text, so the path must outlive the tool.
KELPYLStreamTool::KELPYLStreamTool(const char* iPath)
    : _Capacity(0),
      _Count(0),
      _State(Idle),
      _Curves(nullptr),
      _BaseName(nullptr),
      _Path(iPath),
      _ReadName(nullptr),
      _Factory(nullptr) {}

KELPYLStreamTool::~KELPYLStreamTool() {
  // Frees only the array of pointers; the curves belong to the factory.
  delete[] _Curves;
  if (_State != Idle) Message(KELWarningPrefix, "destructor");
  // A tool dropped while recording would otherwise leave its copies behind.
  KELClosePYLContainer(_Factory);
  FreeNames();
}

void KELPYLStreamTool::FreeNames() {
  delete[] _BaseName;
  _BaseName = nullptr;
  delete[] _ReadName;
  _ReadName = nullptr;
}

void KELPYLStreamTool::SplitPath(const std::string& iPath, std::string& oDirectory, std::string& oBaseName) {
  // Either kind of slash separates, and the last one counts: "out/rec/part" gives "out/rec" and
  // "part". Without a separator the directory is empty.
  const size_t separator = iPath.find_last_of("\\/");
  if (separator == std::string::npos) {
    oDirectory.clear();
    oBaseName = iPath;
    return;
  }
  oDirectory = iPath.substr(0, separator);
  oBaseName = iPath.substr(separator + 1);
}

void KELPYLStreamTool::SetUpRecorder(const char* iPath) {
  // The path given at construction wins over the one passed here. With neither, no base name is
  // set and EndStream saves nothing.
  const char* path = _Path ? _Path : iPath;
  if (!path) return;
  std::string directory, baseName;
  SplitPath(path, directory, baseName);
  delete[] _BaseName;
  _BaseName = CopyText(baseName);
  KELCX_NPYL::SetRecordDirectory(directory.c_str());
  KELCX_NPYL::SetDifferentName(0);
  // Given our own copy, because baseName disappears on return.
  KELCX_NPYL::SetPrefixeName(_BaseName);
}

int KELPYLStreamTool::BeginStream(const char* iPath) {
  const char* value = KELGetEnv("KELCX_NPYL");
  // Unless the variable reads as 1, the session is switched off. Stream3DCurve then declines
  // silently, without the message for a missing BeginStream.
  if (!value || std::atoi(value) != 1) {
    _State = SwitchedOff;
    return 0;
  }
  if (_State != Idle || _Curves) {
    Message(KELErrorPrefix, "BeginStream");
    return 0;
  }
  _Capacity = KELFirstCapacity;
  _Curves = new KELCurve*[_Capacity]();
  _Count = 0;
  _State = Recording;
  _Factory = KELCreatePYLContainer(KELRecordResolution);
  SetUpRecorder(iPath);
  return 0;
}

unsigned KELPYLStreamTool::Stream3DCurve(KELCSCurve* iCurve, unsigned& oId) {
  if (_State == SwitchedOff) return KELNotRecorded;
  if (_State == Recording && iCurve) {
    // The identifier comes back as the result; oId is just cleared.
    oId = 0;
    return AddObject(iCurve);
  }
  Message(KELWarningPrefix, "Stream3DCurve (BeginStream was not called)");
  return KELNotRecorded;
}

unsigned KELPYLStreamTool::AddObject(KELCSCurve* iCurve) {
  auto* adapter = dynamic_cast<KEL3DSkVORCurve*>(iCurve);
  KELCurve* curve = adapter ? adapter->GetPYLCurve() : nullptr;
  if (!_Factory || !curve) {
    Message(KELErrorPrefix, "AddObject");
    return KELNotRecorded;
  }
  // A curve from another factory is copied into ours, so the record does not depend on what later
  // happens to the original.
  if (curve->GetFactory() != _Factory) {
    KELCloneManager clone(_Factory, KELRecordCloneMode, static_cast<KELSoftwareConfiguration*>(nullptr));
    clone.Add(curve);
    clone.Run();
    curve = dynamic_cast<KELCurve*>(clone.ReadImage(curve));
    if (!curve) {
      Message(KELErrorPrefix, "AddObject");
      return KELNotRecorded;
    }
  }
  // The array doubles when full, from 10 to 20 to 40. Copying bytes is enough as it holds plain
  // pointers.
  if (_Count == _Capacity) {
    KELCurve** larger = new KELCurve*[2 * _Capacity]();
    std::memcpy(larger, _Curves, sizeof(KELCurve*) * _Count);
    delete[] _Curves;
    _Curves = larger;
    _Capacity *= 2;
  }
  _Curves[_Count++] = curve;
  // This is the tag of the recorded copy, which is the one found in the saved file, not that of
  // the curve passed in.
  return static_cast<unsigned>(curve->GetPersistentTag());
}

int KELPYLStreamTool::EndStream() {
  // Goes back to idle, so the next BeginStream consults the environment again.
  if (_State == SwitchedOff) {
    _State = Idle;
    return 0;
  }
  if (_State != Recording) {
    Message(KELErrorPrefix, "EndStream");
    return 0;
  }
  if (_Count > 0 && _BaseName) {
    KELListPtrKELGeometry curves(_Count);
    for (int i = 0; i < _Count; ++i) curves.Append(_Curves[i]);
    if (KELCX_NPYL* recorder = KELCX_NPYL::GetDebug(_BaseName, "", 0)) {
      // Must come before the factory is closed below, since the curves live in it.
      recorder->Save(curves, "", nullptr, 1);
      delete recorder;
    }
  }
  delete[] _Curves;
  _Curves = nullptr;
  _Capacity = 0;
  _Count = 0;
  _State = Idle;
  delete[] _BaseName;
  _BaseName = nullptr;
  KELClosePYLContainer(_Factory);
  // Cleared so that the destructor does not close the same container again.
  _Factory = nullptr;
  return 0;
}

int KELPYLStreamTool::BeginUnStream(const char* iPath) {
  if (_State != Idle) {
    Message(KELErrorPrefix, "BeginUnStream");
    return 0;
  }
  _State = Reading;
  _Factory = nullptr;
  SetUpRecorder(iPath);
  const char* path = _Path ? _Path : iPath;
  delete[] _ReadName;
  // A path "out/part" is read under the name "out/part.NPYL"; with no path only the suffix
  // remains.
  _ReadName = CopyText(std::string(path ? path : "") + ".NPYL");
  return 0;
}

int KELPYLStreamTool::EndUnStream() {
  // Only a reading session can be ended here; a recording one keeps its state and its curves.
  if (_State != Reading) {
    Message(KELErrorPrefix, "EndUnStream");
    return 0;
  }
  _State = Idle;
  FreeNames();
  _Factory = nullptr;
  return 0;
}

unsigned KELPYLStreamTool::Stream2DCurve(KELCSGeometry*, unsigned&) {
  Message(KELErrorPrefix, "Stream2DCurve not supported in ZEB");
  return 0;
}

// Returns null even within a reading session, so callers must expect no curve.
KELCSCurve* KELPYLStreamTool::Unstream3DCurve(unsigned) {
  Message(KELWarningPrefix, "Unstream3DCurve not supported");
  return nullptr;
}

KELCSGeometry* KELPYLStreamTool::Unstream2DCurve(unsigned) {
  Message(KELWarningPrefix, "Unstream2DCurve not supported");
  return nullptr;
}
