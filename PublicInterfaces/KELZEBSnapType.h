// The kinds of snapping rule of the snapping assistant, and its magnet
// computation modes. Plain values; the assistant's candidate lists are
// indexed by the snap type.
#pragma once

enum KELZEBSnapType : int {
  KELZEBSnapType_ReferenceDirection = 0,
  KELZEBSnapType_ParallelEdgeDirection = 1,
  KELZEBSnapType_ParallelEdgeOnDemandDirection = 2,
  KELZEBSnapType_PerpendicularEdgeDirection = 3,
  KELZEBSnapType_AlignedVertexPoint = 4,
  KELZEBSnapType_AlignedMiddlePoint = 5,
  KELZEBSnapType_AlignedVertexOnDemandPoint = 6,
  KELZEBSnapType_AlignedMiddleOnDemandPoint = 7,
  KELZEBSnapType_ProjectedVertexPoint = 8,
  KELZEBSnapType_ProjectedMiddlePoint = 9,
  KELZEBSnapType_ReferencePlanePoint = 10,
  KELZEBSnapType_CoincidentVertexSupport = 11,
  KELZEBSnapType_CoincidentEdgeSupport = 12,
  KELZEBSnapType_CoincidentEdgeLineSupport = 13,
  KELZEBSnapType_CoincidentFaceSupport = 14,
  KELZEBSnapType_CoincidentFacePlaneSupport = 15,
  KELZEBSnapType_CoincidentMiddleSupport = 16,
  KELZEBSnapType_CoincidentCircleCenterSupport = 17,
  KELZEBSnapType_CoincidentAxisSupport = 18,
  KELZEBSnapType_AlignedCircleCenterPoint = 19,
  KELZEBSnapType_AlignedCircleCenterOnDemandPoint = 20,
  KELZEBSnapType_ProjectedCircleCenterPoint = 21,
  KELZEBSnapType_ParallelAxisDirection = 22,
  KELZEBSnapType_CircleTangentDirection = 23,
  KELZEBSnapType_CircleRadialDirection = 24,
  KELZEBSnapType_ExtremityForTangentArc = 25,
  KELZEBSnapType_LineForTangentArc = 26,
  KELZEBSnapType_LineForHalfCircleArc = 27,
  KELZEBSnapType_SquareDirection = 28,
  KELZEBSnapType_CoincidentSphereCenterSupport = 29,
  KELZEBSnapType_CoincidentConeApexSupport = 30,
  KELZEBSnapType_AlignedSphereCenterPoint = 31,
  KELZEBSnapType_ProjectedSphereCenterPoint = 32,
  KELZEBSnapType_GeoMeshPoint = 33,
  // 34 has no enumerator
  KELZEBSnapType_ReferenceDirectionUV = 35,
  KELZEBSnapType_ParallelEdgeDirectionUV = 36,
  KELZEBSnapType_ParallelEdgeOnDemandDirectionUV = 37,
  KELZEBSnapType_PerpendicularEdgeDirectionUV = 38,
  KELZEBSnapType_AlignedVertexPointUV = 39,
  KELZEBSnapType_AlignedMiddlePointUV = 40,
  KELZEBSnapType_AlignedVertexOnDemandPointUV = 41,
  KELZEBSnapType_AlignedMiddleOnDemandPointUV = 42,
  KELZEBSnapType_AlignedOnArcTangent = 43,
  KELZEBSnapType_OnRestrictedDistance = 44,
  KELZEBSnapType_DoubleCircleTangentDirection = 45,
  KELZEBSnapType_PlaneOrigin = 46,
  KELZEBSnapType_BisectorBetween2Lines = 47,
  KELZEBSnapType_PerpendicularInitEdgeDirection = 48,
  KELZEBSnapType_LinePassingThrough2Points = 49,
};

// Snap types run from 0 to this count less one.
inline constexpr int KELZEBSnapTypeCount = 50;

// Bit flags of the assistant's magnet computation.
using KELZEBComputationMode = int;
// The intersection pass is skipped.
inline constexpr KELZEBComputationMode KELZEBComputationMode_NoIntersection = 1;
// Every new magnet is appended without merging.
inline constexpr KELZEBComputationMode KELZEBComputationMode_NoMerge = 2;
