// Measures of modeller bodies and cells computed on their B-rep: the
// bounding box and the volume. Static services; they keep nothing.
#pragma once

class KELIPYLObject;
class KELMathBox;

class KELBodyMeasures {
 public:
  // The box of a body or a cell (of its geometry within its bounds) added
  // into ioBox. False, the box unchanged, for another object or one that
  // cannot be read.
  static bool AddBoundingBox(const KELIPYLObject* iObject, KELMathBox& ioBox);
  // The volume enclosed by the shells of a body's volumes or of one volume
  // cell; 0 for any other object or one that cannot be read.
  static double GetVolume(const KELIPYLObject* iObject);
};
