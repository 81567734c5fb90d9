// Opening and closing of a geometry factory of its own by a caller that
// only wants somewhere to keep copies (a debug record's curves). The caller
// owns what it opens and closes it.
#pragma once

class KELGeoFactory;

// A new root factory whose distance resolution is nearest to the one given;
// null for a resolution no scale category accepts.
KELGeoFactory* KELCreatePYLContainer(double iResolution);
// Gives up the caller's reference: the factory goes with everything in it
// unless another holder keeps it. Null is ignored.
void KELClosePYLContainer(KELGeoFactory* iFactory);
