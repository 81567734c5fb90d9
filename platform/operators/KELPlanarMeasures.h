// Exact areas and volumes of cells bounded by planes, straight lines and
// circular arcs: a face's area from its loops, a volume from its faces by
// the divergence theorem. The body checker takes them instead of its
// numeric integration wherever they apply.
#pragma once

#include <vector>

class KELFace;
class KELVolume;

namespace KELPlanarMeasures {
// What a planar face gives the volumes it bounds: its signed area and the
// offset of its plane along the plane's dU ^ dV (origin . normal).
struct FaceMeasure {
  const KELFace* Face = nullptr;
  double Area = 0.0;
  double Offset = 0.0;
};

// The signed area of a planar face, its loops as they turn about the normal
// of its surface (the face's own side left aside). False, oArea unchanged,
// when the face is not on a plane or a loop holds an edge that is neither a
// line nor a circle (or that could not be bounded).
bool GetFaceArea(const KELFace* iFace, double& oArea);
// The volume a volume's shells enclose on the side their faces point away
// from. False, oVolume unchanged, when one of their faces gives no area.
bool GetVolume(const KELVolume* iVolume, double& oVolume);
// GetFaceArea, keeping what GetVolume then needs of the face.
bool GetFaceMeasure(const KELFace* iFace, FaceMeasure& oMeasure);
// GetVolume, taking the faces' measures from iKnown (sorted by face) where
// it holds them: a body's faces are measured once for all its volumes.
bool GetVolume(const KELVolume* iVolume, double& oVolume, const std::vector<FaceMeasure>& iKnown);
}  // namespace KELPlanarMeasures
