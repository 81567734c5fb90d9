/*
 * Creates the vertex that a sweep of the given length along a direction makes of an existing one.
 * The new vertex is defined by three planes where possible, so that it stays tied to the planes of
 * the old one, and by bare coordinates otherwise. The planes of the old vertex are therefore
 * sorted first into those that contain the target point and those that do not.
 */
#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KELMathDirection.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPYLnull.h"

KEL3DSkVertex* CreateTranslatedVertex(KEL3DSkBody* iBody, KEL3DSkVertex* iVertex, double iLength,
                                      KELMathDirection& iDirection) {
  if (!iBody || !iVertex) return KELPYLNULL(), nullptr;
  KEL3DSkContainer* container = iBody->GetContainerNoCheck();
  if (!container) return KELPYLNULL(), nullptr;
  KELMathPoint start;
  iVertex->EvaluateGeometry(start);
  const KELMathVector shift = iLength * KELMathVector(iDirection);
  KELMathPoint target = start + shift;
  const double epsilon = iVertex->GetLargeEpsgForLengthTest();

  KELListPtrKEL3DSkPlane planes, through, others;
  iVertex->GetPlaneList(planes);
  for (int i = 1; i <= planes.Size(); ++i) {
    KEL3DSkPlane* plane = planes[i];
    KELMathPlane* math = plane ? plane->GetMathPlane() : nullptr;
    if (!math) return KELPYLNULL(), nullptr;
    if (math->DistanceTo(target) <= epsilon)
      through.Append(plane);
    else
      others.Append(plane);
  }
  // The plane the sweep leaves is carried along with the vertex.
  if (through.Size() == 2 && others.Size() == 1) {
    // For a corner at the origin on x = 0, y = 0 and z = 0 moved by 5 along z, the target (0, 0,
    // 5) leaves only z = 0. That plane is copied to z = 5 with its directions kept, which supplies
    // the third plane.
    const KELMathPlane* left = others[1]->GetMathPlane();
    KELMathPlane* moved = new KELMathPlane(left->GetOrigin() + shift, left->GetFirstDirection(),
                                           left->GetSecondDirection());
    KEL3DSkPlane* plane = container->CreatePlane(moved, 1, nullptr, 1, nullptr, nullptr);
    if (!plane) return KELPYLNULL(), nullptr;
    through.Append(plane);
  }
  if (through.Size() == 3)
    return container->CreateVertex(iBody, through[1], through[2], through[3], new KELMathPoint(target));
  // Reached for any number of planes other than three, also for more.
  KEL3DSkCell* made = KEL3DSkToolkit::CreateVertex(iBody, target.GetX(), target.GetY(), target.GetZ());
  if (!made || !made->IsATypeOf(KEL3DSkVertexType)) return KELPYLNULL(), nullptr;
  return static_cast<KEL3DSkVertex*>(made);
}
