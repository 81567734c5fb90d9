// The delete operator of the geometric model: removes model bodies and model
// geometries from their container. Owned (and deleted) by its creator, right
// after its run; holds a reference on its container and a tagged use of each
// body handed to it.
#pragma once

#include <vector>

class KELTopData;
class KELZEBBody;
class KELZEBGeoContainer;
class KELZEBGeometry;

class KELZEBGeoDelete {
 public:
  // Null (after a soft assertion) for a null container.
  static KELZEBGeoDelete* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  virtual ~KELZEBGeoDelete();
  KELZEBGeoDelete(const KELZEBGeoDelete&) = delete;
  KELZEBGeoDelete& operator=(const KELZEBGeoDelete&) = delete;

  // Null or already given: ignored.
  virtual void AddBody(KELZEBBody* iBody);
  virtual void AddCell(KELZEBGeometry* iGeometry);
  // Bodies leave their container or component, geometries their body; 0
  // when everything given is gone.
  virtual int Run();

  KELZEBGeoContainer* GetZEBGeoContainer() const { return _Container; }

 protected:
  KELZEBGeoDelete(KELZEBGeoContainer* iContainer, KELTopData* iTopData);

 private:
  void TakeContainerOf(KELZEBGeoContainer* iContainer);

  KELZEBGeoContainer* _Container;          // one reference held
  KELTopData* _TopData;                    // the caller's
  std::vector<KELZEBBody*> _Bodies;        // one tagged use held on each
  std::vector<KELZEBGeometry*> _Geometries;  // one reference held on each
};
