// Extension of a face's parameter box on its surface, for the faces an
// offset grows on.
#pragma once

class KELSoftwareConfiguration;
class KELSurLimits;
class KELSurface;

// Sides of a box, as bits of the extension's side mask.
inline constexpr int KELSurLimitsULow = 1;
inline constexpr int KELSurLimitsUHigh = 2;
inline constexpr int KELSurLimitsVLow = 4;
inline constexpr int KELSurLimitsVHigh = 8;

// oLimits: iFaceLimits with each side of iSides (0: none) moved out by
// (iRatio - 1) times the box's span in its direction, kept within
// iSurfaceLimits and, when iSurface is given, within one period in each of
// its periodic directions (centred on the face). The trailing arguments
// carry nothing here and must be null / 0. Answers 0; 1 with the soft
// assertion (oLimits the face's box) for non-finite or empty boxes, a ratio
// below 1 or non-finite, or an unknown side bit.
int KELExtandSurLimits(KELSoftwareConfiguration* iConfiguration, const KELSurLimits& iFaceLimits,
                       const KELSurLimits& iSurfaceLimits, double iRatio, KELSurLimits& oLimits,
                       const KELSurface* iSurface, int iSides, int iMode, const void* iExtra1, const void* iExtra2,
                       const void* iExtra3, const void* iExtra4, int iFlags);
