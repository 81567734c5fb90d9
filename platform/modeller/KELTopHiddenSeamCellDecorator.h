// The modeller's hidden-seam decoration: a vertex between two edges that
// together stand for one smooth curve may be declared a seam the display
// hides. Static; the declaration is plain data kept on the vertex, no
// geometry depends on it. The decoration is off unless switched on (a host
// setting; tests use the guard below).
#pragma once

class KELEdge;
class KELGeoFactory;
class KELSoftwareConfiguration;
class KELVertex;

// Bit 0 of the topological operator's flag word: the operator declared
// hidden seam cells.
inline constexpr unsigned int KELHiddenSeamOperatorFlag = 0x1;

class KELTopHiddenSeamCellDecorator {
 public:
  // Whether the decoration applies to the objects of the factory; false for
  // a null factory.
  static bool IsActive(const KELGeoFactory* iFactory);
  // Declares the vertex a hidden seam between the two edges; false, nothing
  // kept, for a null cell, an edge the vertex does not bound, or while the
  // decoration is off for the vertex's factory.
  static bool SetHiddenSeamCell(KELVertex* iVertex, KELEdge* iFirst, KELEdge* iSecond,
                                KELSoftwareConfiguration* iConfiguration);
  // The two edges declared on the vertex (their tags); false when none.
  static bool GetHiddenSeamCell(const KELVertex* iVertex, int& oFirstTag, int& oSecondTag);
};

// Switches the decoration on for its lifetime and back to what it was.
class KELTopHiddenSeamActivationGuard {
 public:
  KELTopHiddenSeamActivationGuard();
  ~KELTopHiddenSeamActivationGuard();
  KELTopHiddenSeamActivationGuard(const KELTopHiddenSeamActivationGuard&) = delete;
  KELTopHiddenSeamActivationGuard& operator=(const KELTopHiddenSeamActivationGuard&) = delete;

 private:
  bool _Previous;
};
