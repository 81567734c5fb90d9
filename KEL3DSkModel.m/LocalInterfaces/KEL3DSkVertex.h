// The 0-cell of the 3D sketch: its position as a math point, which sketch
// operations and the solver move, written to the modeller on export as a
// point with representations. Owned by the sketch container; owns its point.
#pragma once

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KELSurLimits.h"
#include "KELSurParam.h"

class KEL3DSkPlane;
class KELCrvParam;
class KELCurve;
class KELEdgeCurve;
class KELMathPoint;
class KELPointOnEdgeCurve;
class KELPointOnSurface;
class KELSurParam;
class KELSurface;
class KELVertex;

class KEL3DSkVertex : public KEL3DSkCell {
  KELPYLDeclareMemorySize(KEL3DSkVertex)
 public:
  // At a point it takes over; the three planes are required by the
  // container and not kept.
  KEL3DSkVertex(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KEL3DSkPlane* iPlane1, KEL3DSkPlane* iPlane2,
                KEL3DSkPlane* iPlane3, KELMathPoint* iPoint, KELIPYLObject* iPYLObject = nullptr);
  // On a modeller vertex, whose point is copied when it has one.
  KEL3DSkVertex(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject);
  ~KEL3DSkVertex() override;

  unsigned char IsATypeOf(KEL3DSkObjectType iType) const override;
  const char* IsA() const override;
  int GetDimension() const override { return KEL3DSkVertexDimension; }
  void UpdateSurfaces() override { UpdateSurfacesFromBoundFaces(); }
  void CreatePYLObject() override;

  // Copies the point (soft assertion without one).
  void EvaluateGeometry(KELMathPoint& oPoint) const;
  // Also the point's parameter on the surface. While an export scope is
  // open, a parameter found once is given again for the same surface.
  void EvaluateGeometry(KELSurface* iSurface, KELSurParam& oParam, KELMathPoint& oPoint);
  // Open while a body exports: each edge asks for its two vertices on its
  // two planes, so every (vertex, plane) pair is asked twice. Nothing moves a
  // vertex or a plane in between; the parameters found are forgotten when
  // the outermost scope closes.
  class EvaluationScope {
   public:
    EvaluationScope();
    ~EvaluationScope();
    EvaluationScope(const EvaluationScope&) = delete;
    EvaluationScope& operator=(const EvaluationScope&) = delete;
  };
  void SetPoint(KELMathPoint& iPoint);
  // Set by the solve when it moved the vertex.
  unsigned char GetGeometryIsMoved() const { return _GeometryIsMoved; }
  void SetGeometryIsMoved(unsigned char iMoved) { _GeometryIsMoved = iMoved; }
  KELVertex* GetPYLVertex() const;
  KELVertex* GetOldPYLVertex() const;

  // Representations of the modeller vertex's point: on an edge curve (the
  // edge export) and on a surface (the face export).
  KELPointOnEdgeCurve* UpdatePYLVertex(KELEdgeCurve* iEdgeCurve, KELCurve* iCurve, KELCrvParam& iParam);
  KELPointOnSurface* UpdatePYLVertex(KELSurface* iSurface);
  // Flags the vertex and, with iPropagate, the far vertices of the edges
  // whose faces stay on parallel planes. Given, ioAnswers keeps the faces'
  // export candidacy over several vertices.
  void SetPYLVertexToBeExported(unsigned char iFlag, unsigned char iPropagate,
                                KEL3DSkBody::CandidateAnswers* ioAnswers = nullptr);

 protected:
  void CreateVORGeometry() override;
  void CreatePYLGeometry() override;

 private:
  // A parameter found on a surface, valid in the scope it was found in; the
  // tag and the limits tell a surface made anew at the same address.
  struct Evaluation {
    const KELSurface* Surface = nullptr;
    int Tag = 0;
    KELSurLimits Limits;
    KELSurParam Param;
    unsigned Scope = 0;
  };
  static constexpr int KELNbEvaluations = 4;

  const Evaluation* FindEvaluation(const KELSurface* iSurface) const;
  void KeepEvaluation(const KELSurface* iSurface, const KELSurParam& iParam);

  KELMathPoint* _Point;             // owned; null on a modeller vertex without point
  unsigned char _GeometryIsMoved;   // read by the reuse of old edge geometry
  Evaluation _Evaluations[KELNbEvaluations];
  int _NextEvaluation = 0;          // the slot overwritten next
};
