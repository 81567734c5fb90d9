// Tools of the modeller's sweeps. Static services; they leave nothing in
// the factory.
#pragma once

class KELBody;
class KELCell;
class KELDomain;
class KELGeoFactory;
class KELMathAxis;
class KELMathBox;

class KELRevolPrismeTools {
 public:
  // Whether the axis's line (its origin, its third direction) cuts the
  // face: a piece of the line of positive length lies inside the face.
  // Touching the boundary only, or crossing it at a point, does not cut.
  // The line is taken within the box (the face's box, which the caller
  // grows as it likes). The face's domain, the empty domain and its body
  // are the caller's bodies of the face, not read here. False, with the
  // soft assertion, for a null face or factory, a null axis direction, an
  // empty box, or a face that cannot be read.
  static bool CheckIfRevolAxisCutsFace(KELCell* iFace, KELDomain* iDomain, KELDomain* iEmptyDomain,
                                       KELBody* iEmptyBody, KELGeoFactory* iFactory, const KELMathAxis& iAxis,
                                       const KELMathBox& iBox);
};
