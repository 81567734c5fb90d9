// The projection of a point on the boundary of a model face: the foot on
// the face's boundary loop, the boundary cell (edge or vertex) that holds
// it, and the unit direction from the point to its foot, turned to point
// out of the face across the boundary. Changes nothing in the model. Owned
// by the caller of Create.
#pragma once

#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoOperatorExt.h"

class KELZEBGeometry;

class KELZEBGeoLoopPointProjectionExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBGeoLoopPointProjectionExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoLoopPointProjectionExt(KELTopData* iTopData);

  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  const char* GetOperatorId() override;
  int RunOperator() override;

  void SetPointToProject(const KELMathPoint& iPoint) { _PointToProject = iPoint; }
  void SetCellForBoundaryProjection(KELZEBGeometry* iCell) { _CellForBoundaryProjection = iCell; }
  void SetBoundaryCell(KELZEBGeometry* iCell) { _BoundaryCell = iCell; }
  void GetResultingPoint(KELMathPoint& oPoint, KELZEBGeometry*& oCell, KELMathVector& oDirection) const;
  const KELMathPoint& GetPointToProject() const { return _PointToProject; }
  KELZEBGeometry* GetCellForBoundaryProjection() const { return _CellForBoundaryProjection; }
  KELZEBGeometry* GetBoundaryCell() const { return _BoundaryCell; }

 protected:
  ~KELZEBGeoLoopPointProjectionExt() override;

 private:
  KELZEBGeometry* _CellForBoundaryProjection;  // not referenced
  KELZEBGeometry* _BoundaryCell;               // not referenced
  KELMathPoint _PointToProject;
  KELMathPoint _ResultingPoint;
  KELMathVector _ResultingDirection;
};

class KELZEBGeoLoopPointProjection : public KELZEBGeoOperator {
 public:
  static KELZEBGeoLoopPointProjection* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoLoopPointProjection* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  void SetPointToProject(KELMathPoint& iPoint);
  void SetCellForBoundaryProjection(KELZEBGeometry* iCell);
  void SetBoundaryCell(KELZEBGeometry* iCell);
  void GetResultingPoint(KELMathPoint& oPoint, KELZEBGeometry*& oCell, KELMathVector& oDirection);

  KELZEBGeoLoopPointProjectionExt* GetProjectionExt() const {
    return static_cast<KELZEBGeoLoopPointProjectionExt*>(GetExt());
  }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoLoopPointProjection(KELZEBGeoContainer* iContainer, KELTopData* iTopData,
                               KELZEBGeoLoopPointProjectionExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
  KELZEBGeoLoopPointProjection(KELTopData* iTopData, KELZEBGeoLoopPointProjectionExt* iExt)
      : KELZEBGeoOperator(iTopData, iExt) {}
};

extern "C" KELZEBGeoLoopPointProjection* KELLoadKELZEBGeoLoopPointProjection(KELPYLStream& ioStream, short iUnused,
                                                                             short iVersion);
