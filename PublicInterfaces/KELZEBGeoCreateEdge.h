// The edge creation: a straight edge between two model vertices, or the
// line between their parameters on a support face's surface, built as a
// body of its own and merged into the vertices' body (their bodies merged first), optionally closing faces on
// the loops it completes. Owned by the caller of Create; undoable. The
// created lists grow over the runs of one operator.
#pragma once

#include "KELString.h"
#include "KELZEBGeoCreateSystemExt.h"
#include "KELZEBGeoOperator.h"
#include "ListPOfKELZEBGeometry.h"

class KELEdge;
class KELFace;
class KELListPtrKELFace;
class KELVertex;
class KELZEBGeometry;

class KELZEBGeoCreateEdgeExt : public KELZEBGeoCreateSystemExt {
 public:
  KELZEBGeoCreateEdgeExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoCreateEdgeExt(KELTopData* iTopData);

  const char* GetOperatorId() override;
  // Its own record: no host component, no merge option.
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  bool IsUndoRedoAllowed() const override { return true; }
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;
  int RunSystemOperator() override;

  void SetStartVertex(KELZEBGeometry* iVertex) { _StartZEBVertex = iVertex; }
  void SetEndVertex(KELZEBGeometry* iVertex) { _EndZEBVertex = iVertex; }
  // The edge then runs on the face's surface.
  void SetSupportFace(KELZEBGeometry* iFace) { _SupportFace = iFace; }
  void SetPreviewMode(bool iMode) { _PreviewMode = iMode; }
  // The edges given are appended to those already listed.
  void SetAutomaticFaceCreationMode(bool iMode, KELListPtrKELZEBGeometry* iEdges);
  void SetMergeOption(bool iOption) { _MergeOption = iOption; }
  bool GetMergeOption() const { return _MergeOption; }
  // From 1. Index 1 on an empty list after a run that changed the model
  // is null without a report; any other index outside is reported.
  KELZEBGeometry* GetCreatedEdge(int iIndex) const;
  int GetNbCreatedEdges() const { return _CreatedEdges.Size(); }
  int GetNbCreatedFaces() const { return _CreatedFaces.Size(); }
  KELZEBGeometry* GetCreatedFace(int iIndex) const;

  KELZEBGeometry* GetStartVertex() const { return _StartZEBVertex; }
  KELZEBGeometry* GetEndVertex() const { return _EndZEBVertex; }
  KELZEBGeometry* GetSupportFace() const { return _SupportFace; }
  bool GetPreviewMode() const { return _PreviewMode; }
  bool GetAutomaticFaceCreationMode() const { return _AutomaticFaceCreationMode; }
  const KELListPtrKELZEBGeometry& GetEdgeList() const { return _EdgeList; }

 protected:
  // The edge through the sketch: an existing straight edge between the two
  // vertices, or a new one exported (as a body of its own with iNewBody).
  virtual void CreateEdgeInSketch(KELVertex* iStart, KELVertex* iEnd, KELEdge*& oEdge, bool iNewBody,
                                  KELListPtrKELFace& oFaces);
  // The edge on the face's surface, built in the modeller as a body of its
  // own: the parameter line between the two vertices' parameters on the
  // face (a vertex on the axis of a surface turning about it takes the
  // other's angular parameter). No edge when a vertex has no parameter on
  // the face or several.
  virtual void CreateEdgeOnFace(KELFace* iFace, KELVertex* iStart, KELVertex* iEnd, KELEdge*& oEdge);

 private:
  // The run itself, under RunSystemOperator's clean-up.
  int RunEdge();
  // What the run refuses before it changes anything: 0 when the inputs can
  // make an edge.
  int CheckInputs();
  // Merges the vertices' bodies; false (reported) when they cannot be.
  bool MergeVertexBodies(KELZEBBody*& ioBody1, KELZEBBody* iBody2);
  // Merges the new edge's body into body 1, following the edge and the
  // faces; the error of the merge is raised again after the edge body left
  // the model.
  void MergeEdgeBody(KELZEBBody* iBody1, KELZEBBody* iNewBody, KELZEBGeometry* iEdge);

  KELZEBGeometry* _StartZEBVertex;   // not referenced
  KELZEBGeometry* _EndZEBVertex;     // not referenced
  KELZEBGeometry* _SupportFace;      // not referenced
  KELListPtrKELZEBGeometry _CreatedFaces;
  KELListPtrKELZEBGeometry _CreatedEdges;  // after the final merge: the new edge's images
  bool _PreviewMode;                 // the edge stays a body of its own
  bool _AutomaticFaceCreationMode;
  KELListPtrKELZEBGeometry _EdgeList;  // limits the face creation's propagation
  bool _MergeOption;                 // the sketch export's full-export flag
};

class KELZEBGeoCreateEdge : public KELZEBGeoOperator {
 public:
  static KELZEBGeoCreateEdge* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoCreateEdge* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  virtual void SetStartVertex(KELZEBGeometry* iVertex);
  virtual void SetEndVertex(KELZEBGeometry* iVertex);
  virtual void SetSupportFace(KELZEBGeometry* iFace);
  virtual void SetPreviewMode(bool iMode);
  virtual void SetAutomaticFaceCreationMode(bool iMode, KELListPtrKELZEBGeometry* iEdges);
  virtual void SetMergeOption(bool iOption);
  virtual bool GetMergeOption();
  virtual KELZEBGeometry* GetCreatedEdge(int iIndex);
  virtual KELZEBGeometry* GetCreatedEdge();
  virtual int GetNbCreatedEdges();
  virtual int GetNbCreatedFaces();
  virtual KELZEBGeometry* GetCreatedFace(int iIndex);

  KELZEBGeoCreateEdgeExt* GetEdgeExt() const { return static_cast<KELZEBGeoCreateEdgeExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoCreateEdge(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoCreateEdgeExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
  KELZEBGeoCreateEdge(KELTopData* iTopData, KELZEBGeoCreateEdgeExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};

// The replay loader of the edge creation (record versions 1 and 2).
extern "C" KELZEBGeoCreateEdge* KELLoadKELZEBGeoCreateEdge(KELPYLStream& ioStream, short iUnused, short iVersion);
