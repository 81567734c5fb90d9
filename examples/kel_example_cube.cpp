/*
 * Runs the cube creation between two opposite corners, then checks the topology of the resulting
 * body and prints the verdict. The operator and the configuration are finished with before the
 * body is looked at, and the returned pointer is not released here.
 */
#include "kel_example_cube.h"

#include <cstdio>
#include <memory>

#include "KELBody.h"
#include "KELMathPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELTopologyCheck.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"

KELZEBBody* KELExampleCube(KELZEBGeoContainer* iContainer, double iSize) {
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  KELZEBBody* body = nullptr;
  {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(iContainer, &topData));
    if (cube) {
      // The corners as the user picked them: any two opposite ones do.
      KELMathPoint first(iSize, 0.0, iSize), second(0.0, iSize, 0.0);
      cube->SetPoints(first, second);
      cube->SetVolumeCreationMode(true);
      if (cube->RunSafe() == S_OK) body = cube->GetResultingZEBBody();
    }
  }
  configuration->Release();
  if (!body || !body->GetPYLBody()) return nullptr;
  // The verdict is only printed: a body found faulty is still returned, and null means that there
  // is no body at all.
  KELTopologyCheck check(body->GetPYLBody());
  std::printf("cube operator box      %d cells, %s\n", body->GetPYLBody()->GetNbCells(-1),
              check.Run() ? "valid" : "faulty");
  return body;
}
