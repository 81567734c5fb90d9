// The edit of an instance's content in the context of its assembly, in two
// runs: the first copies the bodies and components of the references along
// an instance path into the work context, each placed as the path places
// it; the host edits those duplicates; the second puts them back into the
// source references by the inverse placements, in place of the sources.
// Not undoable: a failed run takes itself back. Owned by the caller of
// Create; holds the edited path and the paths of the levels it copied.
#pragma once

#include <memory>
#include <vector>

#include "KELMathTransformation.h"
#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoOperatorExt.h"
#include "ListPOfKELZEBSystem.h"

class KELZEBInstancePath;

class KELZEBGeoEditInPlaceExt : public KELZEBGeoOperatorExt {
 public:
  explicit KELZEBGeoEditInPlaceExt(KELTopData* iTopData);
  ~KELZEBGeoEditInPlaceExt() override;

  const char* GetOperatorId() override;
  // The container, then the topological data.
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  // The first run copies, the second puts back, any later one does
  // nothing (0). 1 for every failure, the model then as it was.
  int RunOperator() override;

  // Once, not null; E_FAIL otherwise.
  HRESULT SetInstancePath(KELZEBInstancePath* iPath);
  // Appended to an empty list; E_FAIL for a list that holds anything.
  HRESULT GetDuplicatedSystemList(KELListPtrKELZEBSystem& oList) const;

  int GetRunCount() const { return _RunCount; }
  const KELListPtrKELZEBSystem& GetSourceSystems() const { return _SourceSystems; }
  // Per level that gave systems: the placement of its reference's frame in
  // the work reference's.
  int GetNbLevels() const { return static_cast<int>(_Transformations.size()); }
  const KELMathTransformation& GetLevelTransformation(int iLevel) const { return *_Transformations[iLevel]; }

 private:
  int Collect();
  int PutBack();
  // The work reference's frame in the host's: the identity without a work
  // path.
  bool GetWorkFrame(KELMathTransformation& oFrame) const;
  void ForgetLevels();

  KELZEBInstancePath* _EditedPath = nullptr;  // one reference held
  int _RunCount = 0;
  KELListPtrKELZEBSystem _SourceSystems;      // not held
  KELListPtrKELZEBSystem _DuplicatedSystems;  // not held; after the second run, the systems put back
  std::vector<std::unique_ptr<KELMathTransformation>> _Transformations;
  std::vector<int> _Counts;                        // systems per level, as collected
  std::vector<KELZEBInstancePath*> _InstancePaths;  // per level; one reference held on each
};

class KELZEBGeoEditInPlace : public KELZEBGeoOperator {
 public:
  // The work path may be null (the operator then has no container and its
  // runs do nothing); null (soft assertion) when it is refused.
  static KELZEBGeoEditInPlace* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  HRESULT SetInstancePath(KELZEBInstancePath* iPath);
  HRESULT GetDuplicatedSystemList(KELListPtrKELZEBSystem& oList);

  KELZEBGeoEditInPlaceExt* GetEditInPlaceExt() const { return static_cast<KELZEBGeoEditInPlaceExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoEditInPlace(KELTopData* iTopData, KELZEBGeoEditInPlaceExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};

// The replay loader of the edit in place: the operator it rebuilds has no
// container and no edited path, so that its runs change nothing.
extern "C" KELZEBGeoEditInPlace* KELLoadKELZEBGeoEditInPlace(KELPYLStream& ioStream, short iUnused, short iVersion);
