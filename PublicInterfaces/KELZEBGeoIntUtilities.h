// Internal services of the geometric model shared by its classes: use
// counts on modeller objects, attribute keys, lookups. Static services; they
// own nothing.
#pragma once

class KELIPYLObject;

class KELZEBGeoIntUtilities {
 public:
  // The factory scale named by the environment, read on the first call:
  // ZEB_PYLFactory_Scale as an integer (0 when unset or negative), 1 when
  // ZEB_StandardScaleForYKT is set at all.
  static int GetPYLFactoryScaleVariable();

  // Takes one use of a modeller object (null: nothing).
  static void AddRefPYLGeometry(KELIPYLObject* iObject);
  // Gives one use back; at 0 uses the object leaves its factory when iMode
  // is 1 or it is a plane or a cylinder (null: nothing).
  static void ReleasePYLGeometry(KELIPYLObject* iObject, int iMode);

  // The modeller-to-model link key, made on the first call.
  static int ReadPYLToZEBLinkKey();
  // The four keys of the body update with their sizes (4, 8, 8, 8): state,
  // image, owner and source marks.
  static void GetUpdateKeys(int& oStateKey, int& oStateSize, int& oImageKey, int& oImageSize, int& oOwnerKey,
                            int& oOwnerSize, int& oSourceKey, int& oSourceSize);

 private:
  friend class KELZEBGeoSessionScaleGuard;
  static int _PYLFactoryScale;  // -1 until read
};
