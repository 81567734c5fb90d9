// Services of the 3D sketch that the operators call. Static; owns nothing.
#pragma once

class KEL3DSkContainer;

class KEL3DSkToolkit {
 public:
  // Destroys a sketch container and every sketch object it owns; null is
  // accepted.
  static void DestroyContainer(KEL3DSkContainer* iContainer);
};
