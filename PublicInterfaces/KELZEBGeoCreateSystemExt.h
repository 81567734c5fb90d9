// The implementation base of the operators that create a model system: the
// run step they share, the result system and the host component it goes
// under, the record head and the services several creations call. Reference
// counted like every implementation; holds no reference on its result
// system nor on its host.
#pragma once

#include "KELZEBGeoOperatorExt.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"

class KELBody;
class KELMathBox;
class KELZEBBody;
class KELZEBComponent;
class KELZEBContainer;
class KELZEBGeoStream;
class KELZEBLog;
class KELZEBReference;
class KELZEBSystem;

class KELZEBGeoCreateSystemExt : public KELZEBGeoOperatorExt {
 public:
  // The container, the topological data and the host component; the
  // concrete operator's fields follow.
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  // RunSystemOperator, the container check, the result body for replay.
  int RunOperator() override;
  // The operator's own work: 0 for success.
  virtual int RunSystemOperator() = 0;

  // Places the result under the host (component, or the work path's
  // reference) unless it is there already.
  void AddResultSystemToHostComponent();
  KELZEBSystem* GetResultSystem() const { return _ResultSystem; }
  // The result system when it is a body, else null.
  KELZEBBody* GetResultingZEBBody() const;
  // Stored as given; replaces the host the work path gave.
  void SetHostComponent(KELZEBComponent* iComponent);
  KELZEBComponent* GetHostComponent() const { return _Component; }
  // The work path's last reference when it is the host; null otherwise.
  KELZEBReference* GetHostReference() const { return _HostReference; }

  // Reads the host component of a record; it becomes the implementation's
  // when it is a component and an implementation is given.
  static void ReadHostComponent(KELZEBGeoCreateSystemExt* iExt, KELZEBGeoStream& ioStream, short iUnused1,
                                short iUnused2, KELZEBContainer* iContainer);

  // Every model body imported into a creation's sketch, not only those its
  // new cells can meet: slow, a check of the selection. Process-wide; off
  // by default.
  static void SetWholeModelImport(bool iWhole);
  static bool IsWholeModelImport();

 protected:
  KELZEBGeoCreateSystemExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoCreateSystemExt(KELTopData* iTopData);
  ~KELZEBGeoCreateSystemExt() override;

  // The container of the work path's last reference (made for it when it
  // has none); that reference becomes the host.
  HRESULT GetGeoContainerFromWorkInstancePath() override;
  void SetResultSystem(KELZEBSystem* iSystem) { _ResultSystem = iSystem; }

  // ---- services of the creation operators (KELZEBGeoCreateSystemExtServices.cpp) ----
  // Makes or updates ioBody from a new modeller body: 0 when the model took
  // it, 1 when it lies out of the model box (the body leaves the factory,
  // the out-of-scale failure is set and the model stays as it was).
  int UpdateZEBWithScaleCheck(KELZEBLog* iLog, KELBody* iNewBody, KELZEBBody*& ioBody);
  // Makes the faces of the loops the new edges close and merges them into
  // the edges' body; the edges (and the faces, when a list is given) are
  // followed through the merge.
  HRESULT CreateFacesOnClosedLoops(KELZEBBody*& ioBody, KELListPtrKELZEBGeometry& ioEdges,
                                   KELListPtrKELZEBGeometry* oFaces);
  // Merges the other bodies, then ioBody, into the first of them, and
  // follows ioGeometries through the merges into oGeometries.
  HRESULT MergeInputBodies(KELZEBBody*& ioBody, KELListPtrKELZEBBody& iOthers, KELListPtrKELZEBGeometry& ioGeometries,
                           KELListPtrKELZEBGeometry& oGeometries);
  // The model bodies of the container that new cells within iBox can meet:
  // those whose box meets it, in the container's order, and those whose box
  // cannot be read. False, nothing selected, when the box is empty or not
  // finite or the whole model is to be imported: the caller imports it all.
  bool GetBodiesMeetingBox(const KELMathBox& iBox, KELListPtrKELZEBBody& oBodies);
  // The model body of the container on a modeller body the run made, as
  // KELZEBGeoIntUtilities::FindZEBBody finds it: looked for among the
  // bodies the run's log made first, then in the whole container.
  KELZEBBody* FindNewZEBBody(KELBody* iBody);

 private:
  KELZEBSystem* _ResultSystem;       // set by the run; not referenced
  KELZEBComponent* _Component;       // not referenced
  // The object layer's reference is no component: when the work path's
  // reference is the host, the result is listed by it instead.
  KELZEBReference* _HostReference;   // not referenced
};
