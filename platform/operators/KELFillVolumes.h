// The volumes a body's faces enclose: a new body of the same cells with one
// volume for each closed region of its faces, its history in the top data's
// journal. The stand-in of what the modeller's non-manifold merge does with
// a shell it closes on a solid. Static service; the body made is the
// factory's.
#pragma once

class KELBody;
class KELGeoFactory;
class KELTopData;

// Null when the faces enclose no region the body has no volume for yet, or
// when the body holds cells outside its faces and volumes. KELTopOpInError
// for a body that cannot be read, KELTopOpIntError when the regions cannot
// be built.
KELBody* KELFillVolumes(KELGeoFactory* iFactory, KELTopData* iTopData, KELBody* iBody);
