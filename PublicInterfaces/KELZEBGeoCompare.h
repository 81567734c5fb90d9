// Structural comparison of two geometric containers (systems paired by tag,
// components and bodies recursively, modeller bodies cell by cell) or of two
// product structures. Plain object owned by its creator; it owns nothing.
#pragma once

#include <vector>

#include "ListPOfKELZEBSystem.h"

class KELBody;
class KELZEBBody;
class KELZEBComponent;
class KELZEBGeoContainer;
class KELZEBPSContainer;
class KELZEBInstance;
class KELZEBReference;
class KELZEBSystem;

class KELZEBGeoCompare {
 public:
  // Null when the allocation fails; the caller deletes the comparer.
  static KELZEBGeoCompare* Create(KELZEBGeoContainer* iFirst, KELZEBGeoContainer* iSecond);
  static KELZEBGeoCompare* Create(KELZEBPSContainer* iFirst, KELZEBPSContainer* iSecond);
  KELZEBGeoCompare(const KELZEBGeoCompare& iOther) = default;
  KELZEBGeoCompare& operator=(const KELZEBGeoCompare& iOther) = default;
  virtual ~KELZEBGeoCompare();

  // The geometric containers' comparison when both are set, else the
  // product structures'; 1 when they are the same.
  unsigned char Run();
  // Structural mode: the same systems and the same cells with the same
  // kinds and adjacency; vertex positions and geometry samples are not
  // compared (a replay that rebuilds a gesture moves the cells elsewhere).
  void SetStructural(bool iStructural) { _Structural = iStructural; }

 private:
  KELZEBGeoCompare() = default;
  unsigned char RunZEBGeoContainerComparison();
  unsigned char RunPSContainerComparison();
  unsigned char CompareGeoContainers(KELZEBGeoContainer* iFirst, KELZEBGeoContainer* iSecond);
  unsigned char CompareSystemLists(const KELListPtrKELZEBSystem& iFirst, const KELListPtrKELZEBSystem& iSecond);
  unsigned char CompareComponents(KELZEBComponent* iFirst, KELZEBComponent* iSecond);
  unsigned char CompareReferences(KELZEBReference* iFirst, KELZEBReference* iSecond);
  unsigned char CompareInstances(const std::vector<KELZEBInstance*>& iFirst,
                                 const std::vector<KELZEBInstance*>& iSecond);
  unsigned char CompareSystems(KELZEBSystem* iFirst, KELZEBSystem* iSecond);
  unsigned char CompareBodies(KELZEBBody* iFirst, KELZEBBody* iSecond);
  unsigned char ComparePYLBodies(KELBody* iFirst, KELBody* iSecond);

  KELZEBGeoContainer* _FirstGeoContainer = nullptr;   // not owned
  KELZEBGeoContainer* _SecondGeoContainer = nullptr;  // not owned
  KELZEBPSContainer* _FirstPSContainer = nullptr;     // not owned
  KELZEBPSContainer* _SecondPSContainer = nullptr;    // not owned
  bool _Structural = false;
};
