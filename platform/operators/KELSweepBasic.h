// The modeller's basic sweeps: a profile body (a face, its edges or its
// vertices) swept along a direction (prism) or about an axis (revolution)
// into one result body whose history goes to the top data's journal. Made
// by KELPrismBasic / KELRevolBasic and deleted by its maker; the result body
// is the factory's.
#pragma once

#include "KELMathAxis.h"
#include "KELMathDirection.h"
#include "KELTopOperator.h"

class KELBody;
class KELGeoFactory;
class KELSweepBasicExt;

class KELSweepBasic : public KELTopOperator {
 public:
  ~KELSweepBasic() override;

  // The body the profile lies on; kept for the caller's booleans, the
  // sweep itself does not read it.
  void SetBooleanForSurface(KELBody* iBody);
  // 1: the result of a face's sweep is the solid it bounds.
  void SetSurfacicResult(int iFlag);

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();

 private:
  friend KELSweepBasic* KELPrismBasic(KELGeoFactory*, KELTopData*, KELBody*, const KELMathDirection&, double, double);
  friend KELSweepBasic* KELRevolBasic(KELGeoFactory*, KELTopData*, KELBody*, const KELMathAxis&, double, double, int);
  KELSweepBasic(KELGeoFactory* iFactory, KELTopData* iTopData, KELSweepBasicExt* iExtensible);
  KELSweepBasicExt* _Sweep;  // the implementation, held through the base
};

// Journal of a run: a creation (21) from each profile cell to the cells it
// generated, and an information report (27) with info number 1 on each
// cell of the result that is the image of the profile (its first shape),
// with info number 2 on each cell of the far end (its last shape). A full
// revolution has neither. The run raises KELTopOpInError for a profile that
// cannot be read or a sweep that is degenerate (no length, a zero
// direction, a start other than 0), KELTopOpIntError when the sweep fails.

// The prism of the profile along the direction from start to end. Null,
// with the soft assertion, for a null factory or profile.
KELSweepBasic* KELPrismBasic(KELGeoFactory* iFactory, KELTopData* iTopData, KELBody* iProfile,
                             const KELMathDirection& iDirection, double iStart, double iEnd);
// The revolution of the profile about the axis's line (its origin, its
// third direction) from start to end, radians; an angle of a full turn or
// more closes on itself. The last argument is the caller's option, kept.
KELSweepBasic* KELRevolBasic(KELGeoFactory* iFactory, KELTopData* iTopData, KELBody* iProfile,
                             const KELMathAxis& iAxis, double iStart, double iEnd, int iOption);
