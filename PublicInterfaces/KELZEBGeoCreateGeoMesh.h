// The mesh creation: a model mesh standing for an external mesh file given
// by its path, under the host component; on an instance path the mesh is
// wrapped into a reference of its own by a nested reference making. Not
// undoable. Owned by the caller of Create.
#pragma once

#include "KELString.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoCreateSystemExt.h"
#include "KELZEBGeoOperator.h"

class KELZEBComponent;
class KELZEBGeoMesh;

class KELZEBGeoCreateGeoMeshExt : public KELZEBGeoCreateSystemExt {
 public:
  KELZEBGeoCreateGeoMeshExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoCreateGeoMeshExt(KELTopData* iTopData);

  const char* GetOperatorId() override;
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  // 0 also without a container (nothing made) and on a container without
  // path; 1 when the mesh cannot be made or, on a path, no reference came
  // out (the mesh is then taken back).
  int RunSystemOperator() override;

  void SetLocalPath(const KELUnicodeString& iPath) { _LocalPath = iPath; }
  const KELUnicodeString& GetLocalPath() const { return _LocalPath; }
  KELZEBGeoMesh* GetResultingGeoMesh() const { return _ResultingMesh; }

 private:
  // Takes back the mesh a failed run made.
  void RemoveMesh(KELZEBGeoMesh* iMesh);

  KELUnicodeString _LocalPath;
  KELZEBGeoMesh* _ResultingMesh = nullptr;  // the container's; not referenced
};

class KELZEBGeoCreateGeoMesh : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null container or path.
  static KELZEBGeoCreateGeoMesh* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoCreateGeoMesh* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  virtual void SetHostComponent(KELZEBComponent* iComponent);
  void SetLocalPath(KELUnicodeString& iPath);
  void GetLocalPath(KELUnicodeString& oPath);
  // Null before a successful run.
  KELZEBGeoMesh* GetResultingGeoMesh();

  KELZEBGeoCreateGeoMeshExt* GetGeoMeshExt() const { return static_cast<KELZEBGeoCreateGeoMeshExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoCreateGeoMesh(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoCreateGeoMeshExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
  KELZEBGeoCreateGeoMesh(KELTopData* iTopData, KELZEBGeoCreateGeoMeshExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};

// The replay loader of the mesh creation; the replay factory does not list
// the operator.
extern "C" KELZEBGeoCreateGeoMesh* KELLoadKELZEBGeoCreateGeoMesh(KELPYLStream& ioStream, short iUnused,
                                                                 short iVersion);
