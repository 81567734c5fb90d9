// The solver's record helper: writes the general 3D curves of a recorded
// solve as modeller curves into a modeller debug file, so that the record
// can be replayed with them. Made by KELCreatePYLStreamTool; owned by the
// solve that made it, which deletes it after its solver.
#pragma once

#include <string>

#include "KELCSStreamTool.h"

class KELCurve;
class KELGeoFactory;

class KELPYLStreamTool : public KELCSStreamTool {
 public:
  enum State { Idle = 0, Recording = 1, Reading = 2, SwitchedOff = 99 };
  // The path is the caller's, not copied; null lets the solver name the record.
  explicit KELPYLStreamTool(const char* iPath);
  ~KELPYLStreamTool() override;
  KELPYLStreamTool(const KELPYLStreamTool&) = delete;
  KELPYLStreamTool& operator=(const KELPYLStreamTool&) = delete;

  int BeginStream(const char* iPath) override;
  int EndStream() override;
  int BeginUnStream(const char* iPath) override;
  int EndUnStream() override;
  unsigned Stream2DCurve(KELCSGeometry* iCurve, unsigned& oId) override;
  unsigned Stream3DCurve(KELCSCurve* iCurve, unsigned& oId) override;
  KELCSCurve* Unstream3DCurve(unsigned iId) override;
  KELCSGeometry* Unstream2DCurve(unsigned iId) override;

  int GetState() const { return _State; }
  int GetCapacity() const { return _Capacity; }
  int GetCount() const { return _Count; }
  // Null when no base name is held.
  const char* GetBaseName() const { return _BaseName; }
  const char* GetReadName() const { return _ReadName; }
  KELGeoFactory* GetRecordingFactory() const { return _Factory; }

  // The later of the last backslash and slash splits a path into its
  // directory and its base name; without one the directory is empty.
  static void SplitPath(const std::string& iPath, std::string& oDirectory, std::string& oBaseName);

 private:
  // Keeps the base name and points the modeller's debug recorder at the directory.
  void SetUpRecorder(const char* iPath);
  unsigned AddObject(KELCSCurve* iCurve);
  void FreeNames();

  int _Capacity;          // curve slots
  int _Count;             // recorded curves
  int _State;             // a State
  KELCurve** _Curves;     // the recorded curves, in order; the array is owned, not the curves
  char* _BaseName;        // the record's name, after the path's last separator; owned
  const char* _Path;      // the caller's path; not owned
  char* _ReadName;        // the path with ".NPYL", while reading; owned
  KELGeoFactory* _Factory;  // holds the copies of the recorded curves while recording
};

// A new tool on the path (null: the solver's own name); null when it cannot
// be made. The caller owns it and deletes it after its solver.
KELCSStreamTool* KELCreatePYLStreamTool(const char* iPath);
