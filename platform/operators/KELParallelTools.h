// The modeller's parallel of a wire on a support: a distance tool (a side
// and a distance law), a parallel tool over a support body, and the light
// parallel operator that runs them on a wire. Made by the Create functions
// below and deleted by their maker; the result body is the factory's.
#pragma once

#include "KELTopOperator.h"

class KELBody;
class KELGeoFactory;
class KELLaw;
class KELNONL1ParallelLightExt;

// The side of the parallel (+1 towards the inside of the support's face
// bounded by the wire, -1 away from it) and its distance law.
class KELTopEuclidianDistanceTool {
 public:
  KELTopEuclidianDistanceTool(int iSign, KELLaw* iLaw) : _Sign(iSign), _Law(iLaw) {}
  int GetSign() const { return _Sign; }
  KELLaw* GetLaw() const { return _Law; }

 private:
  int _Sign;
  KELLaw* _Law;  // the factory's
};

// The support the parallel lies on: the faces of a body.
class KELExtrapolParallelTool {
 public:
  KELExtrapolParallelTool(KELGeoFactory* iFactory, KELTopData* iTopData, KELTopEuclidianDistanceTool* iDistance,
                          KELBody* iSupport)
      : _Factory(iFactory), _TopData(iTopData ? *iTopData : KELTopData()), _Distance(iDistance), _Support(iSupport) {}
  KELGeoFactory* GetFactory() const { return _Factory; }
  KELTopData* GetTopData() { return &_TopData; }
  KELTopEuclidianDistanceTool* GetDistanceTool() const { return _Distance; }
  KELBody* GetSupport() const { return _Support; }

 private:
  KELGeoFactory* _Factory;                 // not referenced
  KELTopData _TopData;                     // copy of the caller's
  KELTopEuclidianDistanceTool* _Distance;  // the caller's
  KELBody* _Support;                       // the factory's
};

// The parallel of a closed wire at the law's distance on its support: a
// planar support only (corners of the grown side rounded by arcs, those of
// the shrunk side sharp), as a wire body of new cells. The run raises
// KELTopOpIntError when the support is not planar or no parallel exists at
// that distance (a shrink past the wire's reach).
class KELNONL1ParallelLight : public KELTopOperator {
 public:
  ~KELNONL1ParallelLight() override;
  // The two settings of the operator: whether the ends of the wire are
  // joined (true: closed wires only), and a tolerance on the law (0: the
  // factory's resolution).
  void SetClosedWire(bool iOn);
  void SetLawTolerance(double iTolerance);

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();

 private:
  friend KELNONL1ParallelLight* CreateNONL1ParallelLight(KELExtrapolParallelTool*, KELBody*);
  KELNONL1ParallelLight(KELGeoFactory* iFactory, KELTopData* iTopData, KELNONL1ParallelLightExt* iExt);
  KELNONL1ParallelLightExt* _Parallel;  // the implementation, held through the base
};

// Null, with the soft assertion, for a null argument, a null law or a
// support or wire outside the factory.
KELTopEuclidianDistanceTool* KELCreateTopEuclidianDistanceTool(KELGeoFactory* iFactory, KELTopData* iTopData,
                                                                int iSign, KELLaw* iLaw);
KELExtrapolParallelTool* CreateExtrapolParallelTool(KELGeoFactory* iFactory, KELTopData* iTopData,
                                                    KELTopEuclidianDistanceTool* iDistance, KELBody* iSupport,
                                                    int iMode);
KELNONL1ParallelLight* CreateNONL1ParallelLight(KELExtrapolParallelTool* iTool, KELBody* iWire);
