// The drag operator's implementation: the selection, the transformation,
// the state of the last run and the three roads (cells, bodies, instances).
#pragma once

#include "KELMathAxis.h"
#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELRawColldouble.h"
#include "KELZEBGeoOperatorExt.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKELMathTransformation.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBInstancePath.h"
#include "ListPOfKELZEBObject.h"

class KEL3DSkBody;
class KEL3DSkDrag;
class KELZEBDoF;
class KELZEBDoFImp;
class KELZEBGeoConstraintManager;
class KELZEBInstancePath;
class KELZEBSession;

class KELZEBGeoDragExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBGeoDragExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoDragExt(KELTopData* iTopData);
  ~KELZEBGeoDragExt() override;
  const char* GetOperatorId() override;
  int RunOperator() override;
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  // Recorded once a transformation was set (KELZEBGeoDragExtReplay.cpp).
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;
  void WriteOutput(KELPYLStream& ioStream) override;
  bool ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) override;

  virtual void SetCells(KELListPtrKELZEBGeometry& iCells, KELListPtrKELZEBBody& iBodies, unsigned char iWithNeighbours);
  virtual void SetInstancePath(KELZEBInstancePath* iPath);
  virtual void SetInstancePaths(KELListPtrKELZEBInstancePath& iPaths);
  virtual void SetTransformation(KELMathTransformation& iTransformation, KELRawColldouble& iDeltas);
  virtual void SetTransformation(KELMathTransformation& iTransformation, double iDelta);
  virtual const KELListPtrKELZEBGeometry* GetCellsToDrag();
  virtual KELZEBDoF* GetDoF();
  virtual KELZEBDoF* GetPrivilegedDoF();

  void SetObjects(KELListPtrKELZEBObject& iObjects, unsigned char iWithNeighbours);
  KELMathTransformation GetOutputTransformation() const;
  void SetDoF(KELZEBDoFImp* iDoF);
  void SetDragForExtrudeMode(unsigned char iMode) { _DragForExtrudeMode = iMode != 0; }
  void SetManipulatorPoint(KELMathPoint& iPoint, KELZEBGeometry* iGeometry);
  KELMathPoint GetManipulatorPoint();

  KEL3DSkBody* _SketchBody = nullptr;
  KELListPtrKELZEBGeometry _CellsToDrag;
  KELListPtrKELZEBGeometry _InputCellsToDrag;
  KELListPtrKELZEBBody _BodiesToDrag;
  KELListPtrKELZEBObject _Objects;
  bool _TransformationSet = false;
  KELMathTransformation _Transformation;
  KELListPtrKEL3DSkCell _SketchCells;
  KELListPtrKEL3DSkCell _CellsToIntersect;
  bool _DragForExtrudeMode = false;
  KELZEBDoFImp* _DoF = nullptr;
  bool _DoFGiven = false;
  KELZEBDoFImp* _PrivilegedDoF = nullptr;
  bool _PrivilegedDoFGiven = false;
  bool _DragWithNeighbours = false;
  bool _CellsPrepared = false;
  bool _AreThereOnlyBodies = true;
  KELListPtrKELZEBInstancePath _InstancePaths;  // one reference held on each
  KELMathAxis _ManipulatorAxis;
  KELRawColldouble _ManipulatorSizes;
  KELMathPoint _ManipulatorPoint{0.0, 0.0, 0.0};
  KELZEBGeometry* _ManipulatorGeometry = nullptr;
  KELZEBGeoConstraintManager* _ConstraintManager = nullptr;  // owned
  bool _ChecksOK = true;
  bool _IdentityMove = true;
  KELMathTransformation _OutputTransformation;
  KELListPtrKELMathTransformation _TextureTransformations;  // entries owned
  KELListPtrKELZEBGeometry _TextureGeometries;
  KELListPtrKELMathTransformation _CellTransformations;  // entries owned
  KELRawColldouble _ListOfDeltaParameter;
  bool _MultipleTransformationMode = false;
  // The session a replay loader read the record's structure into: it lives
  // as long as the operator that works on it (one reference held).
  KELZEBSession* _ReplaySession = nullptr;
  // Form 1 of the record: a work path and instances to move.
  bool MovesInstancesOnPath() const;
  // An instance path in the selection (the list or the objects).
  bool HoldsInstancePaths() const;

 private:
  void AnalyseObjects();
  int DragCells();
  int DragBodies();
  int DragInstances();
  void PrepareCells();
  void AddNeighbours(const KELListPtrKELZEBGeometry& iCells);
  void MakeCellMoves();
  KEL3DSkDrag* BuildSketchDrag();
  KELZEBGeoConstraintManager* MakeManager();
  void DeleteDoF();
  void FreeCellTransformations();
  void FreeTextureLists();
  void ReleaseInstancePaths();
  // Axis and sizes of a cell by its kind; false when it has none.
  bool ReadAxisAndSizes(KELZEBGeometry* iGeometry, const KELMathPoint& iPoint, KELMathAxis& oAxis,
                        KELRawColldouble& oSizes);
  bool HasDelta() const { return _ListOfDeltaParameter.Size() > 0; }
  bool _ManipulatorMoved = false;  // the moved point of this run was computed once
};

