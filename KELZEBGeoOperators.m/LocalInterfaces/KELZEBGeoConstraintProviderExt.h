// The implementation of the constraint provider: the selection, its sorted
// form and sketch cells, and the proposals (owned, each with a relation of
// the container that is released unless it was chosen). Reference counted;
// its facade holds the reference that keeps it alive.
#pragma once

#include "KELRawCollPV.h"
#include "KELRawCollint.h"
#include "KELZEBGeoOperatorExt.h"
#include "KELZEBObjectType.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKELZEBGeometry.h"

class KEL3DSkContainer;
class KEL3DSkEdge;
class KEL3DSkFace;
class KEL3DSkVertex;
class KELMathLine;
class KELMathPlane;
class KELMathPoint;
class KELZEBGeoConstraint;
class KELZEBGeoProposedConstraint;
class KELZEBRelation;

class KELZEBGeoConstraintProviderExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBGeoConstraintProviderExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  // Only to satisfy the operator pattern: a provider on a path is never made.
  explicit KELZEBGeoConstraintProviderExt(KELTopData* iTopData);

  void WriteInput(KELPYLStream& ioStream) override;
  const char* GetOperatorId() override;
  int RunOperator() override;
  // Writes 1 into both and answers no replay object: never recorded.
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;

  virtual void SetGeometries(KELListPtrKELZEBGeometry& iGeometries);
  virtual int GetNbProposedConstraints();
  virtual KELZEBObjectType GetProposedConstraint(int iIndex, double& oValue, KELRawCollint& oHandles,
                                                 unsigned char& oFlag);
  virtual KELZEBGeoConstraint* CreateConstraint(int iIndex);
  virtual void SortGeometries(KEL3DSkContainer* iSketch);
  virtual void AnalyseOneGeometry();
  virtual void AnalyseTwoGeometries();
  virtual void AnalyseThreeGeometries();
  virtual void AnalysePlanePlane();
  virtual void AnalysePlaneLine();
  virtual void AnalysePlaneVertex();
  virtual void AnalyseLineLine();
  virtual void AnalyseLineVertex();
  virtual void AnalyseVertexVertex();
  virtual void AddCoincidenceProposal(bool iFlag);
  virtual void AddDistanceProposal(double iDistance, bool iFlag);
  // iAngle in radians; the proposal holds degrees.
  virtual void AddAngleProposal(double iAngle);
  virtual void AddRadiusProposal(double iRadius);
  virtual void AddFixProposal();
  // iValue null: a proposal without value. A null relation or array gives
  // an empty entry.
  virtual void AddProposal(KELZEBRelation* iRelation, const int* iHandles, int iNbHandles, const double* iValue,
                           bool iFlag);

  const KELListPtrKELZEBGeometry& GetSortedGeometries() const { return _SortedGeometries; }
  const KELRawCollint& GetSortedPositions() const { return _SortedPositions; }

 protected:
  ~KELZEBGeoConstraintProviderExt() override;

 private:
  // The proposal at a 1-based index; null for an empty entry. An index
  // outside the proposals is the caller's error: soft assertion, null.
  KELZEBGeoProposedConstraint* ProposalAt(int iIndex, bool& oInRange) const;
  // Releases every relation still proposed and deletes the proposals.
  void ClearProposals();
  // The sketch cells of the two sorted geometries, of the kinds asked;
  // false (nothing to analyse) when either is missing or of another kind.
  template <class First, class Second>
  bool Cells(First*& oFirst, Second*& oSecond) const;
  bool IsParallel(double iAngle) const;
  static bool MidLine(KEL3DSkEdge* iEdge, KELMathLine& oLine, KELMathPoint& oMiddle);
  static bool PlaneOf(KEL3DSkFace* iFace, KELMathPlane& oPlane);
  static bool InnerPoint(KEL3DSkFace* iFace, KELMathPoint& oPoint);
  static bool ShareAVertex(KEL3DSkFace* iFace, KEL3DSkCell* iCell);

  KELListPtrKELZEBGeometry _Geometries;        // the selection, in the caller's order
  KELListPtrKELZEBGeometry _SortedGeometries;  // by descending canonicity
  KELRawCollint _SortedPositions;              // 1-based positions in _Geometries
  KELListPtrKEL3DSkCell _SketchCells;          // of the sorted modeller cells; valid during a run only
  KELRawCollPV _Proposals;                     // KELZEBGeoProposedConstraint*, owned; null once used
};
