// The kinds of snapping target of the snapping assistant. Plain values.
#pragma once

enum KELZEBMagnetType : int {
  KELZEBMagnetType_Point = 0,
  KELZEBMagnetType_Segment = 1,
  KELZEBMagnetType_Edge = 2,
  KELZEBMagnetType_Face = 3,
  KELZEBMagnetType_SegmentUV = 4,
  KELZEBMagnetType_Circle = 5,
  KELZEBMagnetType_PointList = 6,
};
