/*
 * Keeps how a texture lies on its owner: axis, scale, repeat, orientation, absolute
 * transformation, optional skew data and a cached UV map, while the image is reached through the
 * texture reference held by the base class. Changes to the axis or the absolute transformation
 * mark the UV map out of date, and GetTransfoUV has it fitted again on demand. Skew data is
 * allocated at the first write to it. Stream and Unstream must agree field by field, with the
 * layout chosen by the stream version.
 */
#include "KELZEBTexture.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELUnicodeString.h"
#include "KELZEBColor.h"
#include "KELZEBContainer.h"
#include "KELZEBGeometry.h"
#include "KELZEBImage.h"
#include "KELZEBObject.h"
#include "KELZEBSysStream.h"
#include "KELZEBSysUtilities.h"
#include "KELZEBTextureRef.h"
#include "KELZEBTextureSkewData.h"
#include "KELZEBTransfoUV.h"
#include "KELZEBVersionDefinition.h"

namespace {
// Stream versions the record depends on.
constexpr int KELAttributesVersion = 2;  // the reference named by identifier
constexpr int KELPositionsVersion = 3;   // the reference named by position
constexpr int KELSkewVersion = 8;        // skew data
// Written in place of a path when there is none; ReadOldForm compares with the same text and then
// leaves the texture without reference.
const char* const KELNoTexturePath = "NONINIT";
constexpr double KELDefaultScale = 1.0;
constexpr unsigned char KELDefaultRepeat = 1;
constexpr double KELDefaultOrientation = 0.0;

// iGate is the first version that has the feature: with gate 3, version 2 gives false and version
// 3 gives true.
bool KELFrom(int iVersion, int iGate) { return KELZEBVersionDefinition::IsNewerThanOrEqualTo(iVersion, iGate); }

bool KELDump() { return KELZEBSysUtilities::Is_ZEB_StreamDump_Activated(); }

KELMathTransformation KELAxisTransfo(const double* iAxis) { return KELMathTransformation(iAxis); }

// The 2D map lifted to 3D: the plane z = 0 onto itself.
KELMathTransformation KELLift(const KELMathTransformation2D& iMap) {
  // Coefficients 0 to 3 are the matrix, 4 and 5 the translation. A pure shift by (2, 3), {1, 0, 0,
  // 1, 2, 3}, becomes {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 0}: z keeps its unit axis and gets no
  // shift.
  double c[KELMathTransformation2DCoefCount];
  iMap.GetCoef(c);
  const double lifted[KELMathTransformationCoefCount] = {c[0], c[1], 0.0, c[2], c[3], 0.0, 0.0, 0.0, 1.0, c[4], c[5], 0.0};
  return KELMathTransformation(lifted);
}
}  // namespace

// With the UV flags at 0 the first GetTransfoUV asks for a fit. No skew data is allocated here;
// WritableSkewData does that when it is first needed.
KELZEBTexture::KELZEBTexture(KELZEBObject* iOwner, KELZEBTextureRef* iReference)
    : KELZEBAttribute(iOwner, ZEBTextureAttributeType, iReference),
      _Scale(KELDefaultScale),
      _RepeatU(KELDefaultRepeat),
      _RepeatV(KELDefaultRepeat),
      _Orientation(KELDefaultOrientation),
      _ManagedByUV(0),
      _UVUpToDate(0),
      _UVFallback(0),
      _HasSkewData(0),
      _SkewData(nullptr) {
  InitAxis(_TextureAxis);
}

KELZEBTexture::~KELZEBTexture() {
  // Has to run before the delete, because the image is found through _SkewData.
  RemoveSkewedImage();
  delete _SkewData;
}

// ---- defaults ----

void KELZEBTexture::InitAxis(double* oAxis) {
  if (!oAxis) {
    KELPYLNULL();
    return;
  }
  // oAxis must have room for KELMathTransformationCoefCount doubles.
  KELMathTransformation().GetCoef(oAxis);
}

void KELZEBTexture::InitScale(double& oScale) { oScale = KELDefaultScale; }

void KELZEBTexture::InitRepeat(unsigned char& oRepeatU, unsigned char& oRepeatV) {
  oRepeatU = oRepeatV = KELDefaultRepeat;
}

void KELZEBTexture::InitOrientation(double& oOrientation) { oOrientation = KELDefaultOrientation; }

void KELZEBTexture::InitSkewPoints(KELMathPoint2D* oPoints) {
  if (!oPoints) {
    KELPYLNULL();
    return;
  }
  for (int i = 0; i < KELZEBSkewPointCount; ++i) oPoints[i] = KELMathPoint2D();
}

// ---- plain access ----

KELZEBTextureRef* KELZEBTexture::GetTextureRef() const { return static_cast<KELZEBTextureRef*>(GetReference()); }

// Null is refused, so a reference can be replaced but not cleared this way. The stream readers
// call SetReference directly, since a stream may name none.
HRESULT KELZEBTexture::SetTextureRef(KELZEBTextureRef* iReference) {
  if (!iReference) return E_FAIL;
  SetReference(iReference);
  return S_OK;
}

HRESULT KELZEBTexture::GetScale(double& oScale) const {
  oScale = _Scale;
  return S_OK;
}

// Stores the value and nothing more: the UV map keeps its state, as it also does after
// SetOrientation and SetRepeat.
HRESULT KELZEBTexture::SetScale(double iScale) {
  _Scale = iScale;
  return S_OK;
}

HRESULT KELZEBTexture::GetOrientation(double& oOrientation) const {
  oOrientation = _Orientation;
  return S_OK;
}

HRESULT KELZEBTexture::SetOrientation(double iOrientation) {
  _Orientation = iOrientation;
  return S_OK;
}

HRESULT KELZEBTexture::GetRepeat(unsigned char& oRepeatU, unsigned char& oRepeatV) const {
  oRepeatU = _RepeatU;
  oRepeatV = _RepeatV;
  return S_OK;
}

HRESULT KELZEBTexture::SetRepeat(unsigned char iRepeatU, unsigned char iRepeatV) {
  _RepeatU = iRepeatU;
  _RepeatV = iRepeatV;
  return S_OK;
}

HRESULT KELZEBTexture::GetRatio(double& oRatio) const {
  // Without skew data the ratio is 1.0, which makes the scale cell in GetTextureAxis square.
  oRatio = _SkewData ? _SkewData->_Ratio : 1.0;
  return S_OK;
}

// ---- axis and placement ----

HRESULT KELZEBTexture::GetTextureAxis(double* oAxis, unsigned char iRaw) const {
  if (!oAxis) {
    KELPYLNULL();
    return E_FAIL;
  }
  // The raw coefficients are handed out only for a non-zero scale; with scale 0 even a raw request
  // takes the composed path below.
  if (iRaw && _Scale != 0.0) {
    for (int i = 0; i < KELMathTransformationCoefCount; ++i) oAxis[i] = _TextureAxis[i];
    return S_OK;
  }
  double ratio = 1.0;
  GetRatio(ratio);
  const double s = _Scale;
  // The cell measures s by s / ratio: scale 2 with ratio 4 gives 2 by 0.5, shifted by half of
  // each, (1, 0.25). A ratio of 0 gives t = 0 instead of a division by zero, and the cell then has
  // no inverse.
  const double t = ratio == 0.0 ? 0.0 : s / ratio;
  // The skew placement is expressed in the scale cell of the image.
  const KELMathTransformation2D cell(KELMath2x2Matrix(s, t), KELMathVector2D(s / 2.0, t / 2.0));
  KELMathTransformation2D skew;
  GetSkewImageTransfo(skew);
  // Read from right to left, the product below goes into the cell by the inverse, applies the skew
  // there and comes back out through the cell. With a skew that moves nothing the three cancel and
  // the plain axis remains.
  KELMathTransformation2D inverse;
  // A degenerate cell has no skew to conjugate.
  const KELMathTransformation2D conjugated =
      SUCCEEDED(cell.ComputeInverse(inverse)) ? cell * skew * inverse : KELMathTransformation2D();
  (KELAxisTransfo(_TextureAxis) * KELLift(conjugated)).GetCoef(oAxis);
  return S_OK;
}

// Composes iAxis on the left of the held axis instead of replacing it: two calls with pure shifts
// of 2 and 3 along x move the axis by 5. The UV map depends on the axis and is marked out of date.
HRESULT KELZEBTexture::SetTextureAxis(double* iAxis) {
  if (!iAxis) {
    KELPYLNULL();
    return E_FAIL;
  }
  (KELAxisTransfo(iAxis) * KELAxisTransfo(_TextureAxis)).GetCoef(_TextureAxis);
  return UnsetTransfoUVUpdated();
}

// The new move goes on the left, so _AbsTransfo gathers the moves in the order of the calls.
HRESULT KELZEBTexture::UpdateTransfo(const KELMathTransformation& iTransformation) {
  _AbsTransfo = iTransformation * _AbsTransfo;
  return UnsetTransfoUVUpdated();
}

// ---- UV state ----

HRESULT KELZEBTexture::GetTransfoUV(KELMathTransformation2D& oTransfo) {
  // The two flags give three states: out of date, fitted with a usable map (InitializeTransfoUV),
  // and settled as having none (UnsetManagedByTransfoUV). Only the first leads to a fit.
  if (!_UVUpToDate) {
    KELZEBObject* owner = GetOwner();
    // The type test guards the static_cast; an owner that is no geometry is passed on as null.
    KELZEBGeometry* geometry = owner && owner->IsA(ZEBGeometryType) ? static_cast<KELZEBGeometry*>(owner) : nullptr;
    KELZEBTransfoUV().UpdateTransfoUV(geometry, this, nullptr);
  }
  // oTransfo is left untouched when there is no map.
  if (!_ManagedByUV) return E_FAIL;
  oTransfo = _TransfoUV;
  return S_OK;
}

void KELZEBTexture::DumpUV(const char* iTitle) const {
  KELUnicodeString text;
  int tag = 0;
  if (KELZEBObject* owner = GetOwner()) {
    tag = owner->GetTag();
    owner->ExtendedDump(text);
  }
  std::cout << "ZEBTransfoUVDump (" << iTitle << ") : " << tag << " " << text.ConvertToChar() << std::endl;
}

// Stores a fitted map and sets both flags, so that GetTransfoUV hands it out without another fit
// until the axis or the absolute transformation changes.
HRESULT KELZEBTexture::InitializeTransfoUV(const KELMathTransformation2D& iTransfo) {
  _TransfoUV = iTransfo;
  _ManagedByUV = 1;
  _UVUpToDate = 1;
  if (KELZEBTransfoUV::GetDumpLevel() != 0) {
    DumpUV("InitializeTransfoUV");
    std::cout << "TransfoUV = " << std::endl;
    _TransfoUV.Dump(std::cout);
    std::cout << std::endl << "TextureAxis = " << std::endl;
    double axis[KELMathTransformationCoefCount];
    GetTextureAxis(axis, 0);
    KELAxisTransfo(axis).Dump(std::cout);
    std::cout << std::endl << "AbsTransfo = " << std::endl;
    _AbsTransfo.Dump(std::cout);
    std::cout << std::endl;
  }
  return S_OK;
}

// Drops only the up-to-date mark; _ManagedByUV and the old map stay as they are until the next
// fit. Calling it again changes nothing and dumps nothing.
HRESULT KELZEBTexture::UnsetTransfoUVUpdated() {
  if (_UVUpToDate) {
    _UVUpToDate = 0;
    if (KELZEBTransfoUV::GetDumpLevel() != 0) DumpUV("UnsetTransfoUVUpdated ");
  }
  return S_OK;
}

// Having no map is a settled answer too: with _UVUpToDate at 1, GetTransfoUV returns E_FAIL at
// once instead of trying a fit on every call.
HRESULT KELZEBTexture::UnsetManagedByTransfoUV() {
  _ManagedByUV = 0;
  _UVUpToDate = 1;
  return S_OK;
}

// ---- skew data ----

KELZEBTextureSkewData* KELZEBTexture::WritableSkewData() {
  // _HasSkewData and _SkewData have to move together. Null comes back only when they disagree, and
  // the setters turn that into E_FAIL.
  if (!_HasSkewData && !_SkewData) {
    _SkewData = new KELZEBTextureSkewData;
    _HasSkewData = 1;
  }
  return _HasSkewData ? _SkewData : nullptr;
}

KELZEBContainer* KELZEBTexture::OwnerContainer() const { return GetOwner() ? GetOwner()->GetContainer() : nullptr; }

// Null for an owner that is not undoable, so that no container is then named as user of the skewed
// image.
KELZEBContainer* KELZEBTexture::ImageUser() const {
  return GetOwner() && GetOwner()->IsUndoable() ? GetOwner()->GetContainer() : nullptr;
}

// The defaults are laid down first, so a texture without skew data answers default points and
// S_OK. oPoints must have room for KELZEBSkewPointCount points.
HRESULT KELZEBTexture::GetSkewPoints(bool iSource, KELMathPoint2D* oPoints) const {
  if (!oPoints) return E_FAIL;
  InitSkewPoints(oPoints);
  if (_SkewData)
    for (int i = 0; i < KELZEBSkewPointCount; ++i) oPoints[i] = (iSource ? _SkewData->_Source : _SkewData->_Destination)[i];
  return S_OK;
}

HRESULT KELZEBTexture::SetSkewPoints(bool iSource, const KELMathPoint2D* iPoints) {
  // iPoints is tested before WritableSkewData runs, so a null call does not allocate skew data.
  KELZEBTextureSkewData* skew = iPoints ? WritableSkewData() : nullptr;
  if (!skew) return E_FAIL;
  for (int i = 0; i < KELZEBSkewPointCount; ++i) (iSource ? skew->_Source : skew->_Destination)[i] = iPoints[i];
  return S_OK;
}

HRESULT KELZEBTexture::GetSourceSkewPoints(KELMathPoint2D* oPoints) const { return GetSkewPoints(true, oPoints); }

HRESULT KELZEBTexture::SetSourceSkewPoints(const KELMathPoint2D* iPoints) { return SetSkewPoints(true, iPoints); }

HRESULT KELZEBTexture::GetDestinationSkewPoints(KELMathPoint2D* oPoints) const { return GetSkewPoints(false, oPoints); }

HRESULT KELZEBTexture::SetDestinationSkewPoints(const KELMathPoint2D* iPoints) { return SetSkewPoints(false, iPoints); }

HRESULT KELZEBTexture::GetSkewImageTransfo(KELMathTransformation2D& oTransfo) const {
  oTransfo = _SkewData ? _SkewData->_ImageTransfo : KELMathTransformation2D();
  return S_OK;
}

// Replaces the stored image placement; nothing is multiplied here, and a second call drops the
// first. GetTextureAxis works it in whenever the composed axis is asked for.
HRESULT KELZEBTexture::RightMultiply(const KELMathTransformation2D& iTransfo) {
  KELZEBTextureSkewData* skew = WritableSkewData();
  if (!skew) return E_FAIL;
  skew->_ImageTransfo = iTransfo;
  return S_OK;
}

HRESULT KELZEBTexture::GetSkewHomoGraphicTransfoData(KELMath3x3Matrix& oMatrix) const {
  oMatrix = _SkewData ? _SkewData->_Homography : KELMath3x3Matrix();
  return S_OK;
}

HRESULT KELZEBTexture::SetSkewHomoGraphicTransfoData(const KELMath3x3Matrix& iMatrix) {
  KELZEBTextureSkewData* skew = WritableSkewData();
  if (!skew) return E_FAIL;
  skew->_Homography = iMatrix;
  return S_OK;
}

HRESULT KELZEBTexture::SetSkewHomoGraphicTransfoData(const KELMath3x3Matrix& iMatrix, const KELMathVector&) {
  return SetSkewHomoGraphicTransfoData(iMatrix);
}

// A ratio of 0 is accepted here; GetTextureAxis handles it without dividing.
HRESULT KELZEBTexture::SetRatio(double iRatio) {
  KELZEBTextureSkewData* skew = WritableSkewData();
  if (!skew) return E_FAIL;
  skew->_Ratio = iRatio;
  return S_OK;
}

KELZEBImage* KELZEBTexture::GetSkewedImage() const { return _SkewData ? _SkewData->_SkewedImage : nullptr; }

HRESULT KELZEBTexture::SetSkewedImage(KELZEBImage* iImage, unsigned char iReplace) {
  if (!iImage) return E_FAIL;
  // Setting the present image again has to end here: with iReplace the removal below could release
  // the very image about to be taken.
  if (iImage == GetSkewedImage()) return S_OK;
  // Without iReplace an image already held is kept and the call fails.
  if (iReplace) RemoveSkewedImage();
  else if (GetSkewedImage()) return E_FAIL;
  KELZEBTextureSkewData* skew = WritableSkewData();
  if (!skew) return E_FAIL;
  skew->TakeImage(iImage, ImageUser());
  iImage->ToBeStreamed();
  return S_OK;
}

// Lets go of the image in the skew data first and then, if DropImage answers true, in the
// container as well. Having no image counts as success, so the destructor can call this without a
// test.
HRESULT KELZEBTexture::RemoveSkewedImage() {
  KELZEBImage* image = GetSkewedImage();
  if (!image) return S_OK;
  // The container's reference keeps the image alive past our own.
  image->AddRef();
  if (_SkewData->DropImage(ImageUser())) {
    KELZEBContainer* container = OwnerContainer();
    if (!container) KELPYLNULL();
    else container->RemoveAttributeRef(image);
  }
  // Pairs with the AddRef above. It comes last because RemoveAttributeRef still needs the image,
  // which may end with this call.
  image->Release();
  return S_OK;
}

// ---- copy ----

KELZEBAttribute* KELZEBTexture::CopyZEBAttribute(KELZEBObject* iTarget) {
  if (!iTarget) {
    KELPYLNULL();
    return nullptr;
  }
  // The copy shares the texture reference. Its axis and absolute transformation still have their
  // defaults, so the composing SetTextureAxis and UpdateTransfo carry over the source's values.
  KELZEBTexture* copy = new KELZEBTexture(iTarget, GetTextureRef());
  copy->SetTextureAxis(_TextureAxis);
  copy->_Scale = _Scale;
  copy->_RepeatU = _RepeatU;
  copy->_RepeatV = _RepeatV;
  copy->_Orientation = _Orientation;
  copy->UpdateTransfo(_AbsTransfo);
  copy->_HasSkewData = _HasSkewData;
  if (_SkewData) copy->_SkewData = _SkewData->Clone();
  // Has to follow SetTextureAxis and UpdateTransfo, since both mark the map out of date. If the
  // source is out of date itself, the copy keeps the constructor's flags and is fitted at its
  // first GetTransfoUV.
  if (_UVUpToDate) {
    if (_ManagedByUV) {
      copy->InitializeTransfoUV(_TransfoUV);
    } else {
      copy->_ManagedByUV = 0;
      copy->_UVUpToDate = 1;
    }
    copy->_UVFallback = _UVFallback;
  }
  // Same test as in ImageUser, made on the target, so that the user added here matches the one the
  // copy names when it later drops the image.
  KELZEBContainer* user = iTarget->IsUndoable() ? iTarget->GetContainer() : nullptr;
  if (user && copy->GetSkewedImage()) copy->GetSkewedImage()->AddUser(user);
  return copy;
}

// ---- stream ----

void KELZEBTexture::WriteOldForm(KELZEBSysStream* iStream) {
  // The order of the writes is the format, and ReadOldForm repeats it: axis, four colour values,
  // scale, one byte, both repeats, orientation, path, transformation.
  for (double c : _TextureAxis) iStream->WriteDouble(c);
  // These values are written when the owner has no colour attribute.
  double rgba[4] = {0.0, 0.0, 0.0, 1.0};
  if (GetOwner())
    if (auto* colour = static_cast<KELZEBColor*>(GetOwner()->GetAttribute(ZEBColorAttributeType)))
      colour->GetColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  for (double c : rgba) iStream->WriteDouble(c);
  iStream->WriteDouble(_Scale);
  // A byte these streams carried and no reader uses.
  iStream->WriteUChar(static_cast<unsigned char>(0));
  iStream->WriteUChar(_RepeatU);
  iStream->WriteUChar(_RepeatV);
  iStream->WriteDouble(_Orientation);
  KELUnicodeString path(KELNoTexturePath);
  // GetTexturePath leaves the path alone when the reference has no image, so the marker is written
  // in that case too.
  if (GetTextureRef()) GetTextureRef()->GetTexturePath(path);
  iStream->WriteString(path.ConvertToChar().c_str(), "");
  iStream->WriteTransformation(_AbsTransfo);
}

// The main part has three layouts: the old form below version 2, the reference by identifier in
// version 2, and by position from 3 on. From 8 on a skew block follows. Unstream branches on the
// same limits, so a change here needs its counterpart there.
HRESULT KELZEBTexture::Stream(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  const bool dump = KELDump();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  if (dump) out << "               KELZEBTexture::Stream begins : " << "\n";
  const int version = iStream->GetVersionNumber();
  KELZEBTextureRef* reference = GetTextureRef();
  // Each version is written in the form its reader reads.
  if (!KELFrom(version, KELAttributesVersion)) {
    WriteOldForm(iStream);
  } else {
    if (!KELFrom(version, KELPositionsVersion)) {
      iStream->WriteString(reference ? reference->GetID().ConvertToChar().c_str() : "", "");
    } else {
      // Position 0 stands for no reference, so the container must have given out the positions
      // before this runs.
      const unsigned long position = reference ? reference->GetPosInStreamList() : 0;
      // A reference the container did not write comes back as none.
      if (reference && position == 0) KELPYLNULL();
      iStream->WriteULong(static_cast<unsigned int>(position));
      if (dump) out << "                 num reference : " << position << "\n";
    }
    for (double c : _TextureAxis) iStream->WriteDouble(c);
    iStream->WriteDouble(_Scale);
    iStream->WriteUChar(_RepeatU);
    iStream->WriteUChar(_RepeatV);
    iStream->WriteDouble(_Orientation);
    iStream->WriteTransformation(_AbsTransfo);
  }
  if (dump && out.HasFile()) {
    std::ostringstream text;
    KELAxisTransfo(_TextureAxis).Dump(text);
    out << "                 TextureAxis : " << text.str() << "\n";
    text.str("");
    _AbsTransfo.Dump(text);
    out << "                 AbsTransfo : " << text.str() << "\n";
  }
  if (KELFrom(version, KELSkewVersion)) {
    const bool skew = _HasSkewData && _SkewData;
    // Written even without skew data, because the reader needs it to know whether a block follows.
    iStream->WriteBoolean(skew);
    // The failure is put on the stream so that the status returned at the end carries it.
    if (skew && FAILED(_SkewData->Stream(iStream))) iStream->SetFailed();
  }
  if (dump) out << "               KELZEBTexture::Stream ended " << "\n";
  return iStream->GetStatus();
}

// Reads everything into locals and tests the stream once before the first member changes, so a
// failed read leaves the texture as it was.
HRESULT KELZEBTexture::ReadOldForm(KELZEBSysStream* iStream, KELZEBContainer* iContainer) {
  double axis[KELMathTransformationCoefCount];
  for (double& c : axis) c = iStream->ReadDouble();
  double rgba[4];
  for (double& c : rgba) c = iStream->ReadDouble();
  const double scale = iStream->ReadDouble();
  // Skips the unused byte; without this read every later field would be taken one byte too early.
  iStream->ReadUChar();
  const unsigned char repeatU = iStream->ReadUChar();
  const unsigned char repeatV = iStream->ReadUChar();
  const double orientation = iStream->ReadDouble();
  std::unique_ptr<char[]> path(iStream->ReadString(""));
  KELMathTransformation absolute;
  iStream->ReadTransformation(absolute);
  if (!path || iStream->IsFailed()) return E_FAIL;
  for (int i = 0; i < KELMathTransformationCoefCount; ++i) _TextureAxis[i] = axis[i];
  // In this form the texture's record carries the object's colour, so it goes to the owner's
  // colour attribute, which is created if needed.
  if (KELZEBObject* owner = GetOwner())
    if (auto* colour = static_cast<KELZEBColor*>(owner->GetOrCreateAttribute(ZEBColorAttributeType)))
      colour->SetColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  _Scale = scale;
  _RepeatU = repeatU;
  _RepeatV = repeatV;
  _Orientation = orientation;
  const KELUnicodeString texturePath(path.get());
  KELZEBTextureRef* reference = nullptr;
  // The marker or a missing container leaves the reference null, and SetReference below then
  // clears the one held.
  if (texturePath != KELUnicodeString(KELNoTexturePath) && iContainer) {
    reference = KELZEBTextureRef::GetOrCreateZEBTextureRef(iContainer, texturePath);
    if (reference) reference->SetTexturePath(texturePath);
  }
  SetReference(reference);
  _AbsTransfo = absolute;
  return S_OK;
}

HRESULT KELZEBTexture::Unstream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  // The owner's container is preferred, and iContainer serves when there is none. Without either
  // the fields are still read, but no reference can be resolved.
  KELZEBContainer* container = OwnerContainer();
  if (!GetOwner()) KELPYLNULL();
  if (!container) container = iContainer;
  if (!container) KELPYLNULL();
  const bool dump = KELDump();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  if (dump) out << "               KELZEBTexture::UnStream begins : " << "\n";
  const int version = iStream->GetVersionNumber();
  if (!KELFrom(version, KELAttributesVersion)) {
    if (FAILED(ReadOldForm(iStream, container))) return E_FAIL;
  } else {
    KELZEBAttrRef* reference = nullptr;
    if (!KELFrom(version, KELPositionsVersion)) {
      std::unique_ptr<char[]> id(iStream->ReadString(""));
      if (!id || iStream->IsFailed()) return E_FAIL;
      if (dump) out << "                 nom reference : " << id.get() << "\n";
      reference = container ? container->GetAttrRefFromID(KELUnicodeString(id.get())) : nullptr;
      // An unknown identifier is reported but does not stop the read; the texture ends up without
      // reference.
      if (!reference) KELPYLNULL();
    } else {
      const unsigned int position = iStream->ReadULong();
      if (iStream->IsFailed()) return E_FAIL;
      if (dump) out << "                 num reference : " << position << "\n";
      if (position != 0 && container) reference = container->GetAttributeRefFromPosInUnstream(position);
      // Position 0 is a plain absence and is not reported, while any other position that finds
      // nothing is.
      if (position != 0 && !reference) KELPYLNULL();
    }
    // Only a texture reference may stand behind a texture.
    if (reference && reference->GetAttrRefType() != ZEBTextureAttributeType) {
      KELPYLNULL();
      reference = nullptr;
    }
    // As in ReadOldForm, the values wait in locals until the stream is known to be good, and the
    // members change together.
    double axis[KELMathTransformationCoefCount];
    for (double& c : axis) c = iStream->ReadDouble();
    const double scale = iStream->ReadDouble();
    const unsigned char repeatU = iStream->ReadUChar();
    const unsigned char repeatV = iStream->ReadUChar();
    const double orientation = iStream->ReadDouble();
    KELMathTransformation absolute;
    iStream->ReadTransformation(absolute);
    if (iStream->IsFailed()) return E_FAIL;
    SetReference(reference);
    for (int i = 0; i < KELMathTransformationCoefCount; ++i) _TextureAxis[i] = axis[i];
    _Scale = scale;
    _RepeatU = repeatU;
    _RepeatV = repeatV;
    _Orientation = orientation;
    _AbsTransfo = absolute;
  }
  if (KELFrom(version, KELSkewVersion)) {
    const bool skew = iStream->ReadBoolean();
    if (iStream->IsFailed()) return E_FAIL;
    if (skew) {
      // The block is read into a separate object, so a failed read leaves the held skew data in
      // place and the new one is freed.
      auto data = std::make_unique<KELZEBTextureSkewData>();
      if (FAILED(data->Unstream(iStream, container))) return E_FAIL;
      // The new image gets its user before the old one is dropped, which matters when both are the
      // same image.
      if (container && data->GetSkewedImage()) data->GetSkewedImage()->AddUser(container);
      // Needs the old _SkewData, so it comes before the delete.
      RemoveSkewedImage();
      delete _SkewData;
      _SkewData = data.release();
      _HasSkewData = 1;
    }
  }
  // The UV state is not streamed: the next GetTransfoUV fits it again.
  _ManagedByUV = _UVUpToDate = _UVFallback = 0;
  if (dump) out << "               KELZEBTexture::UnStream ended " << "\n";
  return S_OK;
}
