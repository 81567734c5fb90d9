/*
 * Hands two opposite faces of a unit box to the constraint provider, prints each constraint it
 * proposes and creates the distance among them. Proposals are only read until CreateConstraint is
 * called with an index, and the container's relation count is taken on both sides of that call to
 * show its effect. The provider has to run before its proposals are listed, and must still exist
 * when one of them is created.
 */
#include "kel_example_provider.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELFace.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELPYLOutput.h"
#include "KELRawCollint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoConstraint.h"
#include "KELZEBGeoConstraintProvider.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELBoxSize = 1.0;
// Allowed difference in x between a face's centre and the wanted position.
constexpr double KELPlacementTolerance = 1e-9;

const char* KindName(KELZEBObjectType iType) {
  switch (iType) {
    case ZEBDistanceType: return "distance";
    case ZEBAngleType: return "angle";
    case ZEBCoincidenceType: return "coincidence";
    case ZEBFixType: return "fix";
    case ZEBRadiusType: return "radius";
    // Types without a case of their own are all printed under this one word.
    default: return "used";
  }
}

// The face of the box whose centre lies at that x.
KELZEBGeometry* FaceAtX(KELZEBBody* iBody, double iX) {
  std::vector<KELCell*> faces;
  iBody->GetPYLBody()->GetAllCells(2, faces);
  for (KELCell* face : faces) {
    KELMathPoint centre;
    KELMathVector normal;
    // The centre is compared only if it could be computed. On the unit box the wanted faces have
    // centres at x = 0 and x = 1 and the other four at x = 0.5, so each search has one match.
    if (KELZEBGeoCellTools::GetFaceCenterAndNormal(iBody->GetPYLBody(), static_cast<KELFace*>(face), centre, normal) &&
        std::abs(centre.GetX() - iX) < KELPlacementTolerance)
      return iBody->FindGeometry(face);
  }
  return nullptr;
}

int ProposeOnOppositeFaces(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  KELZEBBody* box = nullptr;
  {
    KELPYLOutputCapture quiet;
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(iContainer, iTopData));
    if (!cube) return 1;
    KELMathPoint low(0.0, 0.0, 0.0), high(KELBoxSize, KELBoxSize, KELBoxSize);
    cube->SetPoints(low, high);
    cube->SetVolumeCreationMode(true);
    // The box pointer is set only after a successful run, and it is used once this block has
    // destroyed the cube operator.
    if (cube->RunSafe() != S_OK || !(box = cube->GetResultingZEBBody())) return 1;
  }
  KELListPtrKELZEBGeometry faces;
  faces.Append(FaceAtX(box, 0.0));
  faces.Append(FaceAtX(box, KELBoxSize));
  // A face that was not found is appended as null, so both entries, counted from 1, are checked
  // before the provider sees them.
  if (!faces[1] || !faces[2]) return 1;
  std::unique_ptr<KELZEBGeoConstraintProvider> provider(KELZEBGeoConstraintProvider::Create(iContainer, iTopData));
  if (!provider) return 1;
  provider->SetGeometries(faces);
  {
    KELPYLOutputCapture quiet;
    if (provider->RunSafe() != S_OK) return 1;
  }
  // Proposals count from 1, so 0 can mean that no distance was found. If several are proposed, the
  // last one is kept.
  int distanceIndex = 0;
  for (int i = 1; i <= provider->GetNbProposedConstraints(); ++i) {
    double value = 0.0;
    KELRawCollint handles;
    unsigned char flag = 0;
    // Returns the type and fills in the value, handles and flag. The variables are made afresh for
    // each proposal, so nothing carries over from the one before.
    const KELZEBObjectType type = provider->GetProposedConstraint(i, value, handles, flag);
    if (type == ZEBDistanceType) distanceIndex = i;
    std::printf("provider: proposal %d       %-11s value %.6f flag %s\n", i, KindName(type), value,
                flag ? "true" : "false");
  }
  // Must be read before the constraint is created, or the printed change would not show.
  const int before = iContainer->GetNbRelations();
  KELZEBGeoConstraint* distance = distanceIndex ? provider->CreateConstraint(distanceIndex) : nullptr;
  if (!distance) return 1;
  // The faces are 1 apart, so the distance created should read 1.000000.
  std::printf("provider: created          %s of %.6f, relations %d -> %d\n", KindName(distance->GetType()),
              distance->GetRealValue(), before, iContainer->GetNbRelations());
  return 0;
}
}  // namespace

int KELExampleProvider() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  const int result = ProposeOnOppositeFaces(container, &topData);
  // The provider was destroyed when the call above returned, so the configuration and then the
  // container can be released.
  configuration->Release();
  container->Release();
  return result;
}
