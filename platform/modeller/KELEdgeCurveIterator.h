// Walks the curves under a modeller edge curve, in member order: direct
// members, or with the leaf scan the curves that are not edge curves,
// nested ones included. A value object owned by its user; the edge curve
// must outlive it.
#pragma once

#include <cstddef>
#include <vector>

class KELCurve;
class KELEdgeCurve;
class KELSurface;

class KELEdgeCurveIterator {
 public:
  explicit KELEdgeCurveIterator(KELEdgeCurve* iCurve);

  // Only curves of this kind are answered (any curve by default).
  void SetTargetType(unsigned int iTypeCode);
  // 1: descend into nested edge curves and answer leaves only.
  void SetLeafScan(int iLeafScan);
  // 0: a curve met twice is answered once (the default is 1).
  void SetRepetitions(int iRepetitions);
  // With a surface, only p-curves on it are answered.
  void SetSurface(KELSurface* iSurface);
  // Starts over (the settings stay).
  void Reset();

  // The next curve with its orientation against the edge curve; null at
  // the end (and for a null edge curve).
  KELCurve* Next(short* oOrientation = nullptr);

 private:
  void Collect(const KELEdgeCurve* iCurve, short iOrientation);

  struct Found {
    KELCurve* Curve;
    short Orientation;
  };
  KELEdgeCurve* _Curve;        // scanned, not held
  unsigned int _TargetType;    // kind filter
  int _LeafScan;               // descend when 1
  int _Repetitions;            // repeated curves answered again when 1
  KELSurface* _Surface;        // mandatory support, or null
  std::vector<Found> _Found;   // the scan, made at the first Next
  bool _Scanned;               // _Found is made
  std::size_t _Next;                // position of the next answer
};
