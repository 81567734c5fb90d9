/*
 * Takes the first model body of a container, adds a shifted copy, runs the compatible boolean on
 * the two modeller bodies and then brings the model into line with the result. One journal runs
 * through the whole sequence: the operator receives it through the top data, GetResult is given
 * it, and the model merge reads the same object. Reports printed before and after let the two
 * states be compared.
 */
#include "kel_example_merge.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELCompatible.h"
#include "KELGeoFactory.h"
#include "KELMathTransformation.h"
#include "KELPYLJournalList.h"
#include "KELPYLTypeCode.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELTransfoManager.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"

namespace {
// Walks the model's geometry atoms from a null start until null comes back. A null model is
// allowed and counts 0, but the modeller body must exist.
void ReportBody(const char* iName, KELBody* iBody, KELZEBBody* iModel) {
  int atoms = 0;
  for (KELZEBAtom* a = iModel ? iModel->GetNextAtom(nullptr, ZEBGeometryType) : nullptr; a;
       a = iModel->GetNextAtom(a, ZEBGeometryType))
    ++atoms;
  std::printf("%-8s %d vertices, %d edges, %d faces, %d volumes; %d model geometries; volume %g\n", iName,
              iBody->GetNbCells(0), iBody->GetNbCells(1), iBody->GetNbCells(2), iBody->GetNbCells(3), atoms,
              KELBodyMeasures::GetVolume(iBody));
}

// A copy of the body moved by the vector, in the same factory.
KELBody* MovedCopy(KELBody* iBody, const KELMathVector& iMove) {
  auto* configuration = new KELSoftwareConfiguration();
  KELTransfoManager manager(KELMathTransformation(iMove), iBody->GetFactory(), KELTransfoManagerCopy, configuration);
  manager.Add(iBody, nullptr);
  manager.Run();
  // The image is looked up by the original body. It is cast only after its type is checked, so a
  // missing or different image gives null.
  KELIPYLObject* image = manager.ReadImage(iBody);
  configuration->Release();
  return image && image->IsATypeOf(KELPYLTypeCode::Body) ? static_cast<KELBody*>(image) : nullptr;
}
}  // namespace

int KELExampleCompatible(KELZEBGeoContainer* iContainer) {
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, nullptr);
  // These lists count from 1, so the first body is at index 1 and an empty list has to be ruled
  // out first.
  KELZEBBody* first = bodies.Size() > 0 ? bodies[1] : nullptr;
  KELBody* box = first ? first->GetPYLBody() : nullptr;
  if (!box) {
    std::printf("compatible: the container holds no body to cut\n");
    return 1;
  }
  // The half-unit shift makes the bodies overlap when the box is longer than 0.5 on each axis: a
  // unit box and its copy share a cube of volume 0.125.
  KELBody* moved = MovedCopy(box, KELMathVector(0.5, 0.5, 0.5));
  if (!moved) return 1;
  KELZEBBody* second = KELZEBGeoUtilities::CreateZEBBody(iContainer, moved, nullptr, nullptr, nullptr);
  ReportBody("first", box, first);
  ReportBody("second", moved, second);

  KELGeoFactory* factory = iContainer->GetGeoFactory();
  KELPYLJournalList journal(nullptr);
  KELTopData topData(nullptr, &journal);
  std::unique_ptr<KELCompatible> compatible(KELCreateCompatibleForZEB(factory, &topData, box, moved));
  if (!compatible || compatible->Run() != 0) return 1;
  KELBody* result = compatible->GetResult(&journal);
  // The operator is destroyed here, before the model is updated; the result and the journal are
  // still needed below.
  compatible.reset();
  std::unique_ptr<KELZEBLog> log(KELZEBLog::Create(iContainer));
  KELZEBGeoIntUtilities::MergeAndUpdateZEBBodies(iContainer, box, moved, &journal, result, log.get());
  KELListPtrKELZEBObject created, released;
  log->GetNewObjects(created, ZEBGeometryType);
  log->GetReleasedObjects(released, ZEBNoType);
  KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, nullptr);
  // Looks up the model body that now stands for the result. Null here makes the function return 1,
  // though the report still prints with 0 model geometries.
  KELZEBBody* merged = KELZEBGeoIntUtilities::FindZEBBody(iContainer, result, nullptr);
  ReportBody("merged", result, merged);
  std::printf("model bodies %d; %d new geometries, %d released objects\n", bodies.Size(), created.Size(),
              released.Size());
  std::vector<KELCell*> volumes;
  // Dimension 3 selects the volume cells, so each piece of the result is measured separately as
  // well as in the total above.
  result->GetAllCells(3, volumes);
  for (size_t i = 0; i < volumes.size(); ++i)
    std::printf("  volume %zu: %g\n", i + 1, KELBodyMeasures::GetVolume(volumes[i]));
  // The two inputs leave the factory once nothing uses them.
  for (KELBody* old : {box, moved})
    if (old->GetUseCount() == 0) factory->Remove(old, 1);
  return merged ? 0 : 1;
}
