/*
 * Builds two one-vertex bodies in a container of its own, fixes the one at the origin, ties the
 * other to it by a distance of value 10 and lets the constraint manager solve. The relations go
 * into the container before the manager runs. The solved position is then read from the manager
 * through the free point's modeller geometry and compared with (6, 8, 0).
 */
#include "kel_example_manager.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "KEL3DSkVORPoint.h"
#include "KELBody.h"
#include "KELDomain.h"
#include "KELGeoFactory.h"
#include "KELMathTransformation.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBDistance.h"
#include "KELZEBDouble.h"
#include "KELZEBFix.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
// Descriptors of a body's vertex domain, as the modeller's own calls make them.
constexpr short KELDescriptor = 3;
constexpr int KELBodyDomainMode = 3;

// A model body of one isolated vertex; its model geometry.
KELZEBGeometry* PointBody(KELZEBGeoContainer* iContainer, const KELMathPoint& iAt) {
  KELGeoFactory* factory = iContainer->GetGeoFactory()->GetImplicitFactory();
  KELBody* body = factory->CreateBody(1, "Unknown");
  KELVertex* vertex = body->CreateVertex(factory->CreatePoint(iAt.GetX(), iAt.GetY(), iAt.GetZ()));
  // The vertex goes into a domain, the domain into the body, and Completed is called before the
  // model body is built on it. If no model body results, the caller gets null.
  KELDomain* vertices = body->CreateDomain(0, KELDescriptor, KELDescriptor);
  vertices->AddCell(vertex, 1);
  body->AddDomain(vertices, KELBodyDomainMode);
  body->Completed(true, "", 0);
  KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(iContainer, body, nullptr, nullptr, nullptr);
  return model ? model->FindGeometry(vertex) : nullptr;
}
}  // namespace

int KELExampleConstraintManager() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  // Stays 1 until the final comparison passes, so a missing or unmoved point still goes through
  // the releases below and reports failure.
  int status = 1;
  const KELMathPoint from(3, 4, 0);
  KELZEBGeometry* fixed = PointBody(container, KELMathPoint(0, 0, 0));
  KELZEBGeometry* free = PointBody(container, from);
  if (fixed && free) {
    KELZEBFix* fix = KELZEBFix::Create(container);
    fix->AddHandle(fixed, 0);
    container->AddRelation(fix);
    fix->Release();
    KELZEBComponent* component = KELZEBComponent::Create(container);
    container->AddSystem(component, 0);
    component->Release();
    KELZEBDouble* value = KELZEBDouble::Create(container);
    value->SetValue(10.0);
    component->AddAtomW(value, nullptr);
    // The value is used again below as a handle of the distance, so the component's hold on it
    // must outlast this Release.
    value->Release();
    KELZEBDistance* distance = KELZEBDistance::Create(container);
    distance->AddHandle(fixed, 0);
    distance->AddHandle(free, 0);
    distance->AddHandle(value, 1);
    container->AddRelation(distance);
    distance->Release();

    auto* configuration = new KELSoftwareConfiguration();
    KELTopData topData(configuration, nullptr);
    {
      auto* manager = new KELZEBGeoConstraintManager(container, &topData);
      manager->SetVORMode(KELZEBGeoConstraintManager::KELVORModelOnly);
      manager->Run();
      // The point is read from the manager, so it is used up before the manager is deleted.
      auto* point = static_cast<KEL3DSkVORPoint*>(manager->ReadAttributeOnPYL(free->GetPYLGeometry()));
      if (point && point->IsMoved()) {
        KELMathTransformation motion;
        point->GetTransformation(motion);
        const KELMathPoint to = motion * from;
        std::printf("constraint manager: point (3, 4, 0) held 10 from the fixed origin solved to (%.6g, %.6g, %.6g)\n",
                    to.GetX(), to.GetY(), to.GetZ());
        // The points start 5 apart, so doubling along the same line takes (3, 4, 0) to (6, 8, 0).
        // Another point at distance 10 fails, because the deviations of all three coordinates are
        // summed.
        status = std::fabs(to.GetX() - 6.0) + std::fabs(to.GetY() - 8.0) + std::fabs(to.GetZ()) < 1e-6 ? 0 : 1;
      }
      delete manager;
    }
    configuration->Release();
  }
  container->Release();
  return status;
}
