#include "KEL3DSkFace.h"

#include "KEL3DSkCylinder.h"
#include "KEL3DSkPlane.h"
#include "KELCSGeometry.h"
#include "KELFace.h"
#include "KELSurface.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"

namespace {
KELFace* AsPYLFace(KELIPYLObject* iObject) {
  if (!iObject) return nullptr;
  if (!iObject->IsATypeOf(KELPYLTypeCode::Face)) return KELPYLNULL(), nullptr;
  return static_cast<KELFace*>(iObject);
}
}  // namespace

KEL3DSkFace::KEL3DSkFace(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject)
    : KEL3DSkCell(iContainer, iBody, iPYLObject) {
  // A face always uses its one support slot, set when it is put on a
  // plane or a cylinder.
  InitSurfaceSlots(1);
}

unsigned char KEL3DSkFace::IsATypeOf(KEL3DSkObjectType iType) const {
  return iType == KEL3DSkFaceType || iType == KEL3DSkCellType;
}

const char* KEL3DSkFace::IsA() const { return "KEL3DSkFace"; }

void KEL3DSkFace::CreatePYLObject() {
  // The modeller face and its loops are built by the face export, which
  // comes with the face's loop work; nothing is made without it.
  if (!GetPYLObject()) KELPYLNULL();
}

void KEL3DSkFace::CreateVORGeometry() {
  // The plane and cylinder adapters come with the face surface after a
  // solve.
}

KELFace* KEL3DSkFace::GetPYLFace() const { return AsPYLFace(GetPYLObject()); }
KELFace* KEL3DSkFace::GetOldPYLFace() const { return AsPYLFace(GetOldPYLObject()); }

KEL3DSkPlane* KEL3DSkFace::Get3DSkPlane() const {
  KEL3DSkSurface* support = GetNbSurfaces() >= 1 ? GetSurface(1) : nullptr;
  return support && support->IsATypeOf(KEL3DSkPlaneType) ? static_cast<KEL3DSkPlane*>(support) : nullptr;
}

KEL3DSkCylinder* KEL3DSkFace::Get3DSkCylinder() const {
  KEL3DSkSurface* support = GetNbSurfaces() >= 1 ? GetSurface(1) : nullptr;
  return support && support->IsATypeOf(KEL3DSkCylinderType) ? static_cast<KEL3DSkCylinder*>(support) : nullptr;
}

unsigned char KEL3DSkFace::IsCanonical() {
  if (Get3DSkPlane() || Get3DSkCylinder()) return 1;
  if (KELCSGeometryLeaf* geometry = ReadVORGeometry()) {
    const KELVORType type = geometry->GetType();
    return type == KELVORPlaneType || type == KELVORCylinderType || type == KELVORConeType ||
           type == KELVORSphereType || type == KELVORTorusType;
  }
  KELIPYLObject* object = GetOldPYLObject() ? GetOldPYLObject() : GetPYLObject();
  if (!object || !object->IsATypeOf(KELPYLTypeCode::Face)) return 0;
  KELGeometry* surface = static_cast<KELFace*>(object)->GetSurface();
  if (!surface || !surface->IsATypeOf(KELPYLTypeCode::Surface)) return 0;
  KELSurface* basic = static_cast<KELSurface*>(surface)->GetBasicSurface();
  if (!basic) return 0;
  return !basic->IsATypeOf(KELPYLTypeCode::SplineSurface) && !basic->IsATypeOf(KELPYLTypeCode::ExtrudedSurface);
}
