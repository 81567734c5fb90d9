// The UV map of textures on curved faces: a 2D affine map fitted at the
// face's centre between the texture plane and the surface parameters, and
// its on/off switch. No data; callers make a temporary one.
#pragma once

#include "KELTypes.h"

class KELBody;
class KELFace;
class KELZEBBody;
class KELZEBGeometry;
class KELZEBTexture;

class KELZEBTransfoUV {
 public:
  KELZEBTransfoUV() = default;
  virtual ~KELZEBTransfoUV() = default;

  // False when the environment names NOKELZEBTransfoUV; read once.
  static bool IsActivated();
  // Whether a texture on the face would be fitted: not a plane nor a
  // cylinder. E_FAIL for a null atom or one that is not a face.
  static HRESULT IsTextureManagedByTransfoUV(KELZEBGeometry* iGeometry, unsigned char& oManaged);
  // Whether a face of the body carries a texture with a UV map.
  static HRESULT IsBodyContainsUVMappingTexture(KELZEBBody* iBody, unsigned char& oContains);
  // Fits (or falls back to the planar part of the axis). A null face is the
  // atom's, a null texture the atom's texture.
  HRESULT UpdateTransfoUV(KELZEBGeometry* iGeometry, KELZEBTexture* iTexture, KELFace* iFace);

  // The dump switch ZEBTransfoUVDump, read at load.
  static int GetDumpLevel();
};

// Makes IsActivated answer the given value for its lifetime, whatever the
// environment said when it was read (tests).
class KELZEBTransfoUVActivationGuard {
 public:
  explicit KELZEBTransfoUVActivationGuard(bool iActivated);
  ~KELZEBTransfoUVActivationGuard();
  KELZEBTransfoUVActivationGuard(const KELZEBTransfoUVActivationGuard&) = delete;
  KELZEBTransfoUVActivationGuard& operator=(const KELZEBTransfoUVActivationGuard&) = delete;

 private:
  int _Previous;  // the override in force before, put back on destruction
};
