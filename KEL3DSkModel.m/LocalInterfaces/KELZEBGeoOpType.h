// Type of the modelling operation under way in a sketch container: the
// sketch operators set their own around their work and restore the previous.
#pragma once

enum KELZEBGeoOpType : int { KELZEBGeoOpNone = -1, KELZEBGeoOpCreateEdge = 0, KELZEBGeoOpExtrude = 1 };
