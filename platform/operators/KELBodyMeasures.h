// Measures of modeller bodies and cells computed on their B-rep: the
// bounding box and the volume. Static services; only a finished body's box
// is kept, with the body.
#pragma once

class KELBody;
class KELIPYLObject;
class KELMathBox;

class KELBodyMeasures {
 public:
  // The box of a body or a cell (of its geometry within its bounds) added
  // into ioBox. False, the box unchanged, for another object or one that
  // cannot be read.
  static bool AddBoundingBox(const KELIPYLObject* iObject, KELMathBox& ioBox);
  // The same box of a body, computed once for a finished body and kept
  // with it. False, oBox empty, when it cannot be read.
  static bool GetBodyBox(const KELBody* iBody, KELMathBox& oBox);
  // The volume enclosed by the shells of a body's volumes or of one volume
  // cell; 0 for any other object or one that cannot be read.
  static double GetVolume(const KELIPYLObject* iObject);
};
