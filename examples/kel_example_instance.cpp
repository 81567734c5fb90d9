/*
 * Opens a session, makes a box in the root's container into a reference, places a second instance
 * of that reference and prints the box of each instance. The first operator yields the reference,
 * and the instance found for it tells the second operator what to place again. A failed step sets
 * the result to 1 without leaving early, so the report and the releases still run. The session is
 * released last, after the path and the configuration.
 */
#include "kel_example_instance.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "KELMathBox.h"
#include "KELMathTransformation.h"
#include "KELMathVector.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoBoundingBoxOperator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateInstance.h"
#include "KELZEBGeoMakeReference.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "kel_example_cube.h"

namespace {
constexpr double KELBoxSize = 10.0;
// Against a box of 10, a shift of 30 leaves a gap of 20 along x between the two instances.
constexpr double KELOffset = 30.0;

// The instance's box in the root's frame (it is placed in the root).
void ReportInstance(int iRank, KELZEBGeoContainer* iContainer, KELZEBInstance* iInstance) {
  std::unique_ptr<KELZEBGeoBoundingBoxOperator> measure(KELZEBGeoBoundingBoxOperator::Create(iContainer));
  KELListPtrKELZEBObject objects;
  objects.Append(iInstance);
  measure->SetObjects(objects);
  KELMathBox box;
  // If the measure fails, the box keeps its default value and is printed like that.
  if (measure->Run() == S_OK) measure->GetResult(box);
  const KELMathPoint low = box.GetLow(), high = box.GetHigh();
  std::printf("instance %d world box     (%g, %g, %g) - (%g, %g, %g)\n", iRank, low.GetX(), low.GetY(), low.GetZ(),
              high.GetX(), high.GetY(), high.GetZ());
}
}  // namespace

int KELExampleInstance() {
  KELZEBPSContainer* ps = nullptr;
  KELZEBReference* root = nullptr;
  KELZEBGeoContainer* container = nullptr;
  KELZEBSession* session = KELZEBGeoUtilities::CreateSession(&ps, &root, &container);
  if (!session) return 1;
  KELZEBBody* box = KELExampleCube(container, KELBoxSize);
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  // No instance is added to this path; both operators are created on it.
  KELZEBInstancePath* work = KELZEBInstancePath::Create(ps);
  KELZEBReference* reference = nullptr;
  {
    // The operators' traces are for debugging, not for the host's user.
    KELPYLOutputCapture quiet;
    std::unique_ptr<KELZEBGeoMakeReference> making(KELZEBGeoMakeReference::Create(work, &topData));
    // Without a box, or when a step fails, the reference stays null, the list below stays empty
    // and the result becomes 1.
    if (box && making && making->AddGeoRep(box) == S_OK && making->RunSafe() == S_OK)
      reference = making->GetResultingReference();
  }
  std::vector<KELZEBInstance*> placed;
  if (reference) ps->GetInstances(reference, false, placed);
  // Making the reference must have left exactly one instance of it; that one is the model for the
  // copy.
  int result = placed.size() == 1 ? 0 : 1;
  if (result == 0) {
    KELPYLOutputCapture quiet;
    KELZEBInstancePath* first = KELZEBInstancePath::Create(ps);
    first->AddInstance(placed.front());
    std::unique_ptr<KELZEBGeoCreateInstance> creation(KELZEBGeoCreateInstance::Create(work, &topData));
    KELMathTransformation move(KELMathVector(KELOffset, 0.0, 0.0));
    // The setters run in order and stop at the first failure; a null operator ends the chain
    // before it is used.
    const bool set = creation && creation->SetReferenceToInstanciate(first) == S_OK &&
                     creation->SetTargetReference(root) == S_OK && creation->SetTransformation(move) == S_OK;
    if (!set || creation->RunSafe() != S_OK || !creation->GetResultingInstance()) result = 1;
    first->Release();
  }
  // The list is fetched anew to include the copy: the one found before plus the one created makes
  // 2.
  placed.clear();
  if (reference) ps->GetInstances(reference, false, placed);
  std::printf("instances of the box reference %d\n", static_cast<int>(placed.size()));
  for (size_t i = 0; i < placed.size(); ++i) ReportInstance(static_cast<int>(i + 1), container, placed[i]);
  work->Release();
  configuration->Release();
  session->Release();
  return result;
}
