/*
 * Places one box reference twice under the root, then isolates the second instance, edits the
 * first in place and puts it back, and explodes it, printing the counts of references and bodies
 * after each step. Each operator is told its instance by a path, and the paths, instances and
 * reference stay held until the last step is done. A failed step sets the result to 1 and the
 * later ones still go on, except for the second run of the edit. Everything made here is released
 * in reverse order, and the session last.
 */
#include "kel_example_isolate.h"

#include <cstdio>
#include <memory>

#include "KELMathTransformation.h"
#include "KELMathVector.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoEditInPlace.h"
#include "KELZEBGeoExplode.h"
#include "KELZEBGeoIsolate.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "kel_example_cube.h"

namespace {
constexpr double KELBoxSize = 10.0;
constexpr double KELOffset = 30.0;

// The references of the structure (the root's too) and the bodies of their
// models.
void Report(const char* iStep, KELZEBPSContainer* iStructure) {
  int references = 0, bodies = 0;
  for (int i = 1; i <= iStructure->GetNbSystems(); ++i) {
    KELZEBSystem* system = iStructure->GetSystem(i);
    // The structure's systems are not all references, so the others are passed over. The count is
    // of references and not of placements: a part placed twice counts once, and so do its bodies.
    if (system->GetType() != ZEBReferenceType) continue;
    ++references;
    KELZEBContainer* model = static_cast<KELZEBReference*>(system)->GetDataContainer();
    // A reference without a data container adds no bodies; the null test in the loop's condition
    // covers that case.
    for (int k = 1; model && k <= model->GetNbSystems(); ++k)
      if (model->GetSystem(k)->GetType() == ZEBBodyType) ++bodies;
  }
  std::printf("%-22s references %d, bodies %d\n", iStep, references, bodies);
}

// The path returned holds the one instance, and the caller must release it.
KELZEBInstancePath* PathTo(KELZEBPSContainer* iStructure, KELZEBInstance* iInstance) {
  KELZEBInstancePath* path = KELZEBInstancePath::Create(iStructure);
  path->AddInstance(iInstance);
  return path;
}
}  // namespace

int KELExampleIsolate() {
  KELZEBPSContainer* ps = nullptr;
  KELZEBReference* root = nullptr;
  KELZEBGeoContainer* container = nullptr;
  KELZEBSession* session = KELZEBGeoUtilities::CreateSession(&ps, &root, &container);
  if (!session) return 1;
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  // The box's reference, placed at the origin and 30 along x.
  KELZEBReference* part = KELZEBReference::Create(ps);
  KELZEBGeoContainer* model = KELZEBGeoContainer::CreateContainer(part);
  part->SetDataContainer(model);
  // The model is still used on the next line, so from here on it is the part that keeps it alive.
  model->Release();
  int result = KELExampleCube(model, KELBoxSize) ? 0 : 1;
  KELZEBInstance* first = KELZEBInstance::Create(ps, part, root);
  // Both instances refer to the same part and so show one body; what the steps below change is
  // this sharing.
  KELZEBInstance* second = KELZEBInstance::Create(ps, part, root);
  second->SetTransformation(KELMathTransformation(KELMathVector(KELOffset, 0.0, 0.0)));
  Report("placed twice", ps);
  KELZEBInstancePath* rootPath = KELZEBInstancePath::Create(ps);
  KELZEBInstancePath* toFirst = PathTo(ps, first);
  KELZEBInstancePath* toSecond = PathTo(ps, second);
  {
    // The operators' traces are for debugging, not for the host's user.
    KELPYLOutputCapture quiet;
    std::unique_ptr<KELZEBGeoIsolate> isolate(KELZEBGeoIsolate::Create(toSecond, &topData));
    if (!isolate || isolate->SetInstancePath(toSecond) != S_OK || isolate->RunSafe() != S_OK) result = 1;
  }
  Report("second isolated", ps);
  {
    KELPYLOutputCapture quiet;
    // Created on the root's path while the instance to edit is given separately, unlike the other
    // two operators, which get the same path for both.
    std::unique_ptr<KELZEBGeoEditInPlace> edit(KELZEBGeoEditInPlace::Create(rootPath, &topData));
    if (!edit || edit->SetInstancePath(toFirst) != S_OK || edit->RunSafe() != S_OK) result = 1;
    Report("first edited in place", ps);
    // A second run of the same operator puts the instance back, so the operator has to outlive the
    // report in between. The result is shared by all the steps, so an earlier failure skips this
    // run too.
    if (result == 0 && edit->RunSafe() != S_OK) result = 1;
  }
  Report("first put back", ps);
  {
    KELPYLOutputCapture quiet;
    std::unique_ptr<KELZEBGeoExplode> explode(KELZEBGeoExplode::Create(toFirst, &topData));
    if (!explode || explode->SetInstancePath(toFirst) != S_OK || explode->RunSafe() != S_OK) result = 1;
  }
  Report("reference exploded", ps);
  // The casts give the braced list a single element type, which the loop needs. The order is the
  // reverse of creation: paths, then instances, then the part they refer to.
  for (KELZEBObject* object : {static_cast<KELZEBObject*>(toSecond), static_cast<KELZEBObject*>(toFirst),
                               static_cast<KELZEBObject*>(rootPath), static_cast<KELZEBObject*>(second),
                               static_cast<KELZEBObject*>(first), static_cast<KELZEBObject*>(part)})
    object->Release();
  configuration->Release();
  session->Release();
  return result;
}
