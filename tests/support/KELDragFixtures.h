// Bodies the constrained drag is tried on: a closed circle, and faces on a cone, a
// sphere, a torus, a cylinder bounded by a spline, and a face on no known surface. Each
// builder makes its objects in the given factory, which owns everything.
#pragma once

class KELBody;
class KELGeoFactory;
class KELMathAxis;

namespace KELFixtures {
// One circular edge of the radius about the frame's origin, in the plane of its first
// two directions, closed on its one vertex at origin + radius * first direction; a wire.
KELBody* MakeClosedCircle(KELGeoFactory* iFactory, const KELMathAxis& iFrame, double iRadius);
// The face of the cone of apex (0,0,0), axis z and half-angle 30 degrees between z = 1
// and z = 3, bounded by its two circles and its seam on x > 0; a shell.
KELBody* MakeConeFace(KELGeoFactory* iFactory);
// The cap z >= 2 of the sphere of radius 3 about the origin, bounded by the circle
// of radius sqrt 5 at z = 2; a shell.
KELBody* MakeSphereCap(KELGeoFactory* iFactory);
// The outer half of the torus of major radius 5 and minor radius 1 about z, bounded by
// the circles of radius 5 at z = -1 and z = 1 and a seam on x > 0; a shell.
KELBody* MakeTorusBand(KELGeoFactory* iFactory);
// The flank of the cylinder of radius 1 about z above z = 0, bounded below by its circle
// and above by a closed spline that waves about z = 1; a shell.
KELBody* MakeSplineBoundedCylinder(KELGeoFactory* iFactory);
// A face without a surface the solver knows (no surface at all), bounded by the unit
// square of z = 0; a shell.
KELBody* MakeFreeFormFace(KELGeoFactory* iFactory);
}  // namespace KELFixtures
