/*
 * Keeps one colour value that attributes of a container share. GetOrCreateZEBColorRef is the way
 * in for attributes: it compares a new candidate with the container's listed references and hands
 * back the equal one, or lists the candidate. Stream and Unstream carry the four channels in array
 * order, so the two must change together.
 */
#include "KELZEBColorRef.h"

#include "KELPYLnull.h"
#include "KELZEBAttributeType.h"
#include "KELZEBContainer.h"
#include "KELZEBSysStream.h"

KELImplementClass(KELZEBColorRef, KELZEBAttrRef, "ZEBSystem")

KELZEBColorRef::KELZEBColorRef(KELZEBContainer* iContainer)
    : KELZEBAttrRef(iContainer, ZEBColorAttributeType), _Channels{0.0, 0.0, 0.0, 1.0} {}

KELZEBColorRef::~KELZEBColorRef() = default;

KELZEBColorRef* KELZEBColorRef::GetOrCreateZEBColorRef(KELZEBContainer* iContainer, double iRed, double iGreen,
                                                       double iBlue, double iAlpha) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  // The candidate doubles as the search key, so the container can compare it through IsEqualTo
  // without knowing about colours.
  KELZEBColorRef* candidate = new KELZEBColorRef(iContainer);
  candidate->SetColor(iRed, iGreen, iBlue, iAlpha);
  KELZEBAttrRef* found = iContainer->GetSameZEBAttrRef(candidate);
  if (!found) {
    iContainer->AddAttributeRef(candidate);
    found = candidate;
  }
  // Gives up the creating reference: a candidate just listed lives on through the container's
  // reference, and one that lost to an equal reference is dropped.
  candidate->Release();
  return static_cast<KELZEBColorRef*>(found);
}

void KELZEBColorRef::GetColor(double& oRed, double& oGreen, double& oBlue, double& oAlpha) const {
  oRed = _Channels[0];
  oGreen = _Channels[1];
  oBlue = _Channels[2];
  oAlpha = _Channels[3];
}

void KELZEBColorRef::SetColor(double iRed, double iGreen, double iBlue, double iAlpha) {
  _Channels[0] = iRed;
  _Channels[1] = iGreen;
  _Channels[2] = iBlue;
  _Channels[3] = iAlpha;
}

bool KELZEBColorRef::IsEqualTo(const KELZEBAttrRef* iOther) const {
  // The cast below is unchecked and relies on the base comparison to turn away references of
  // another kind.
  if (!KELZEBAttrRef::IsEqualTo(iOther)) return false;
  const KELZEBColorRef* other = static_cast<const KELZEBColorRef*>(iOther);
  for (int i = 0; i < KELNbChannels; ++i)
    if (other->_Channels[i] != _Channels[i]) return false;
  return true;
}

HRESULT KELZEBColorRef::Stream(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  for (double channel : _Channels) iStream->WriteDouble(channel);
  return iStream->IsFailed() ? E_FAIL : S_OK;
}

HRESULT KELZEBColorRef::Unstream(KELZEBSysStream* iStream, KELZEBContainer*) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  double channels[KELNbChannels];
  for (double& channel : channels) channel = iStream->ReadDouble();
  // A short record leaves the colour as it was.
  if (iStream->IsFailed()) return E_FAIL;
  SetColor(channels[0], channels[1], channels[2], channels[3]);
  return S_OK;
}
