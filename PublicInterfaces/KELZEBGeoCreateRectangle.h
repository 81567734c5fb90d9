// The rectangle creation: a rectangular face from two opposite corners and
// a direction of two of its sides, built by nested vertex and edge
// creations and merges, then merged with the bodies under its first and
// second corners. Owned by the caller of Create; one undo action covers the
// whole rectangle.
#pragma once

#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELString.h"
#include "KELZEBGeoCreateSystemExt.h"
#include "KELZEBGeoOperator.h"

class KELZEBBody;
class KELZEBComponent;
class KELZEBGeometry;

class KELZEBGeoCreateRectangleExt : public KELZEBGeoCreateSystemExt {
 public:
  static constexpr int KELCornerCount = 4;

  KELZEBGeoCreateRectangleExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoCreateRectangleExt(KELTopData* iTopData);

  const char* GetOperatorId() override;
  void WriteInput(KELPYLStream& ioStream) override;
  // Prints nothing of its own.
  void Dump(KELPYLOutput& ioOutput) override;
  bool IsUndoRedoAllowed() const override { return true; }
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;
  int RunSystemOperator() override;
  virtual void SetStartPoint(const KELMathPoint& iPoint, KELZEBGeometry* iGeometry);
  virtual void SetEndPoint(const KELMathPoint& iPoint, KELZEBGeometry* iGeometry);
  virtual void SetVector(const KELMathVector& iVector);
  virtual void GetVertices(KELZEBGeometry* oVertices[KELCornerCount]);

  const KELMathPoint& GetStartPoint() const { return _StartPoint; }
  const KELMathPoint& GetEndPoint() const { return _EndPoint; }
  KELZEBGeometry* GetStartGeometry() const { return _StartGeometry; }
  KELZEBGeometry* GetEndGeometry() const { return _EndGeometry; }
  const KELMathVector& GetVector() const { return _Vector; }
  // The body the last run ended with: the supports' body, else the
  // rectangle's own.
  KELZEBBody* GetResultBody() const { return _ResultBody; }

 private:
  // The run itself, under RunSystemOperator's clean-up.
  int RunRectangle();
  // 0 when the corners and sides were all made; the corner points in
  // the run's frame are given.
  int BuildCornersAndSides(const KELMathPoint iCorners[KELCornerCount]);
  void MergeWithSupports(const KELMathPoint iCorners[KELCornerCount]);
  // The corner's vertex again once a merge released it: the vertex of the
  // body at the corner's point.
  void FindCornersIn(KELZEBBody* iBody, const KELMathPoint iCorners[KELCornerCount]);

  // As the host gave them: a run on a path maps copies.
  KELMathPoint _StartPoint;
  KELMathPoint _EndPoint;
  KELZEBGeometry* _StartGeometry;   // not referenced
  KELZEBGeometry* _EndGeometry;     // not referenced
  KELMathVector _Vector;
  KELZEBGeometry* _Corners[KELCornerCount];  // not referenced; rewritten by each run
  KELZEBBody* _ResultBody;          // not referenced
};

class KELZEBGeoCreateRectangle : public KELZEBGeoOperator {
 public:
  static KELZEBGeoCreateRectangle* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoCreateRectangle* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  virtual void SetHostComponent(KELZEBComponent* iComponent);
  virtual void SetStartPoint(KELMathPoint& iPoint, KELZEBGeometry* iGeometry);
  virtual void SetEndPoint(KELMathPoint& iPoint, KELZEBGeometry* iGeometry);
  virtual void SetVector(KELMathVector& iVector);
  virtual void GetVertices(KELZEBGeometry* oVertices[KELZEBGeoCreateRectangleExt::KELCornerCount]);

  KELZEBGeoCreateRectangleExt* GetRectangleExt() const {
    return static_cast<KELZEBGeoCreateRectangleExt*>(GetExt());
  }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoCreateRectangle(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoCreateRectangleExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
  KELZEBGeoCreateRectangle(KELTopData* iTopData, KELZEBGeoCreateRectangleExt* iExt)
      : KELZEBGeoOperator(iTopData, iExt) {}
};

// The replay loader of the rectangle creation (record versions 1 and 2).
extern "C" KELZEBGeoCreateRectangle* KELLoadKELZEBGeoCreateRectangle(KELPYLStream& ioStream, short iUnused,
                                                                     short iVersion);
