// Internal services of the geometric model shared by its classes. Static
// services; they own nothing.
#pragma once

class KELZEBGeoIntUtilities {
 public:
  // The factory scale named by the environment, read on the first call:
  // ZEB_PYLFactory_Scale as an integer (0 when unset or negative), 1 when
  // ZEB_StandardScaleForYKT is set at all.
  static int GetPYLFactoryScaleVariable();

 private:
  friend class KELZEBGeoSessionScaleGuard;
  static int _PYLFactoryScale;  // -1 until read
};
