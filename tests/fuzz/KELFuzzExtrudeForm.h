// The product structure the extrusion's loader target reads its records
// beside: a root with an empty model and an instance "A", placed at
// (100, 0, 0), of a part whose model is the box [0,10]^3. The test that
// writes the target's seeds builds the same one, so the seeds' tags and
// names are the form's.
#pragma once

#include <cstdlib>

#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELMathTransformation.h"
#include "KELMathVector.h"
#include "KELModellerFixtures.h"
#include "KELUnicodeString.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBStreamUtilities.h"

struct KELExtrudeForm {
  KELZEBSession* Session = nullptr;  // the caller releases it
  KELZEBPSContainer* PS = nullptr;
  KELZEBReference* Root = nullptr;
  KELZEBReference* Part = nullptr;         // the structure's
  KELZEBInstance* Instance = nullptr;      // the structure's
  KELZEBGeoContainer* PartData = nullptr;  // the part's
  KELZEBBody* Box = nullptr;
};

inline KELExtrudeForm KELMakeExtrudeForm() {
  KELExtrudeForm form;
  KELZEBGeoContainer* container = nullptr;
  form.Session = KELZEBGeoUtilities::CreateSession(&form.PS, &form.Root, &container);
  if (!form.Session) std::abort();
  form.Part = KELZEBReference::Create(form.PS);
  form.Instance = KELZEBInstance::Create(form.PS, form.Part, form.Root);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
  form.Instance->SetName("A");
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  form.Instance->SetTransformation(KELMathTransformation(KELMathVector(100.0, 0.0, 0.0)));
  form.PartData = KELZEBGeoContainer::CreateContainer(form.Part);
  form.Part->SetDataContainer(form.PartData);
  form.PartData->Release();
  KELBody* body = form.PartData->GetImplicitGeoFactory()->CreateBody();
  KELFixtures::AddBox(body, 0.0, 0.0, 0.0, 10.0);
  body->Completed();
  form.Box = KELZEBGeoUtilities::CreateZEBBody(form.PartData, body, nullptr, nullptr, nullptr);
  form.Instance->Release();
  form.Part->Release();
  return form;
}
