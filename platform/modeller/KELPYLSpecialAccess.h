// Use counts of modeller objects, held by their users outside the modeller
// (model cells, sketch links). Static services; owns nothing.
#pragma once

#include <cstddef>

class KELCone;
class KELGeoFactory;
class KELIPYLObject;
class KELMathAxis;

class KELPYLSpecialAccess {
 public:
  // Adds uses; returns the new count (0 for a null object).
  static int IncUseCount(KELIPYLObject* iObject, int iCount = 1);
  // Drops uses, never below 0; returns the new count. With iRemoveWhenUnused
  // an object whose count reaches 0 is removed from its factory (mode
  // iRemoveMode) and *oRemoved, when given, says whether it went.
  static int DecUseCount(KELIPYLObject* iObject, int iCount = 1, bool iRemoveWhenUnused = false,
                         bool* oRemoved = nullptr, int iRemoveMode = 0);
  static int GetUseCount(const KELIPYLObject* iObject);
  // Gives an object the persistent tag it had when it was written (the
  // modeller stream's reader). False, nothing changed, when another live
  // object of the factory has that tag or the tag is not positive.
  static bool SetPersistentTag(KELIPYLObject* iObject, int iTag);
  // About iCount objects are to be made in the factory (a stream's count,
  // checked against the bytes that must hold them): its tables take their
  // room at once.
  static void ReserveObjects(KELGeoFactory& ioFactory, size_t iCount);
  // The cone the modeller stream's reader rebuilds, of the half-angle it
  // was written with (the factory's creation takes the complementary
  // angle, which loses the last bits of small half-angles). Null with the
  // soft assertion as the factory's creation.
  static KELCone* CreateCone(KELGeoFactory& ioFactory, const KELMathAxis& iAxis, double iRadius, double iHalfAngle,
                             const double iLimits[4]);
};
