// A modeller edge curve: one curve given by several representations of it
// (a 3D curve, p-curves on the surfaces it bounds, nested edge curves),
// the first being the reference whose parameter the edge curve uses. Owned
// by its factory; it holds its member curves as parts.
#pragma once

#include <vector>

#include "KELCurve.h"

class KELPCurve;
class KELSurface;

class KELEdgeCurve final : public KELCurve {
 public:
  // The object as an edge curve, null when it is none. Only this class
  // carries its type code, so the code settles it without a dynamic cast
  // (the walks over members ask this for every member).
  static const KELEdgeCurve* Of(const KELIPYLObject* iObject) {
    return iObject && iObject->GetTypeCode() == KELPYLTypeCode::MergedEdgeCurve
               ? static_cast<const KELEdgeCurve*>(iObject)
               : nullptr;
  }
  static KELEdgeCurve* Of(KELIPYLObject* iObject) {
    return const_cast<KELEdgeCurve*>(Of(static_cast<const KELIPYLObject*>(iObject)));
  }

  // A member: the curve, its limits, its orientation against the reference
  // and the affine map from the reference parameter to its own.
  struct Member {
    KELCurve* Curve;
    double Low, High;  // limits on the member
    short Orientation;  // +1 along the reference, -1 against it
    double Ratio, Shift;  // member parameter = Ratio * reference parameter + Shift
  };

  int GetNbCurves() const { return static_cast<int>(_Members.size()); }
  // The member of a position (1 first) with its orientation; null out of
  // range.
  KELCurve* GetCurve(int iPos, short* oOrientation = nullptr) const;
  const std::vector<Member>& GetMembers() const { return _Members; }
  // The reference curve with its limits.
  KELCurve* GetReferenceCurve(KELCrvLimits* oLimits = nullptr) const;
  // The iRank-th (1 first) p-curve on a surface among the leaves, with its
  // orientation against this edge curve; null when none.
  KELPCurve* GetPCurve(const KELSurface* iSurface, int iRank = 1, short* oOrientation = nullptr) const;

  // Adds a representation over the same stretch of curve, its limits
  // matching the edge curve's ends in the given orientation (within the
  // larger of iTolerance and the factory's resolution). False with the soft
  // assertion otherwise, for a null curve, a curve of another factory or an
  // edge curve that holds this one.
  bool AddCurve(KELCurve* iCurve, const KELCrvLimits& iLimits, short iOrientation, double iTolerance = 0.0);
  // Whether iCurve is this edge curve or lies under it.
  bool Holds(const KELCurve* iCurve) const;

  // Converts a parameter given on this edge curve or on one of the curves
  // under it (iParam's curve; unbound means this one) to iTarget, also this
  // one or a curve under it. iMode 1 asks for the image by the members'
  // maps. False with the soft assertion when either curve is not here.
  bool ConvertParam(const KELCrvParam& iParam, KELCurve* iTarget, KELCrvParam& oParam, int iMode = 1) const;

  // Widens the limits to [iLow, iHigh] (which holds the present ones) with
  // those of every member, through their maps. Only members whose
  // parameter runs at a constant speed (lines, circles, p-lines, p-circles,
  // edge curves of such) keep their maps when extended; false, nothing
  // changed, when a member is another kind or cannot go so far.
  bool Extend(double iLow, double iHigh);

  // Orientation of another edge curve against this one: +1 same direction,
  // -1 opposite, 0 when they do not run along each other.
  short GetOrientation(const KELEdgeCurve* iOther) const;

  void Evaluate(double iParam, int iOrder, KELMathPoint& oPoint, KELMathVector oDerivatives[3]) const override;
  bool IsPeriodic() const override;
  double GetPeriod() const override;
  void GetParts(std::vector<KELIPYLObject*>& oParts) const override;

 private:
  friend class KELGeoFactory;
  friend class KELGeoFactoryProtected;
  // Room is made for iMembers members, the reference first.
  KELEdgeCurve(KELGeoFactory* iFactory, KELCurve* iReference, const KELCrvLimits& iLimits, size_t iMembers = 1);
  ~KELEdgeCurve() override;

  // The map from this edge curve's parameter to a curve under it; false
  // when the curve is not under it. Orientation in *oOrientation.
  bool FindMap(const KELCurve* iCurve, double& oRatio, double& oShift, short* oOrientation) const;
  // Whether Extend can take the limits to [iLow, iHigh].
  bool CanExtend(double iLow, double iHigh) const;

  std::vector<Member> _Members;  // reference first
};
