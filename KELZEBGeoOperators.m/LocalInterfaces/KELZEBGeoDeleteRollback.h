// What a delete run may change, kept before it changes anything, so that a
// failed run takes itself back with or without the undo bridge: an image of
// each system it may empty or rebuild, the place of each system it may take
// out of a listing, the relations of its atoms with their handles, the
// systems it made, and the tag counter of the container. It costs what the
// delete touches, not a copy of the model. Owned by the run; holds one
// reference on each system, atom, image, relation and handle it keeps.
#pragma once

#include <utility>
#include <vector>

class KELZEBAtom;
class KELZEBComponent;
class KELZEBHandle;
class KELZEBRelation;
class KELZEBContainer;
class KELZEBSystem;

class KELZEBGeoDeleteRollback {
 public:
  explicit KELZEBGeoDeleteRollback(KELZEBContainer* iContainer);
  ~KELZEBGeoDeleteRollback();
  KELZEBGeoDeleteRollback(const KELZEBGeoDeleteRollback&) = delete;
  KELZEBGeoDeleteRollback& operator=(const KELZEBGeoDeleteRollback&) = delete;

  // A system the run may take out of its listing (its place is kept) and,
  // with iData, may empty or rebuild (an image of its data and atoms is
  // kept). Kept once. False when no image of it can be made: the run could
  // not be taken back.
  bool Keep(KELZEBSystem* iSystem, bool iData);
  // A system the run made and listed: taken out again by Restore.
  void Made(KELZEBSystem* iSystem);
  // Takes the model back to where Keep found it.
  void Restore();

 private:
  struct KELKept {
    KELZEBSystem* _System = nullptr;     // one reference held
    KELZEBSystem* _Image = nullptr;      // one reference held; null without iData
    std::vector<KELZEBAtom*> _Atoms;     // the atom loop; one reference held on each
    KELZEBComponent* _Owner = nullptr;   // the listing component; one reference held
    KELZEBContainer* _Listing = nullptr; // the listing container when no component lists it; one reference held
    int _Position = 0;                   // 1-based place in its listing; 0 when unlisted
  };

  // A relation that leads to a kept atom, as it was.
  struct KELKeptRelation {
    KELZEBRelation* _Relation = nullptr;                  // one reference held
    KELZEBComponent* _Component = nullptr;                // its listing component, or null; not held
    bool _Listed = false;
    std::vector<std::pair<KELZEBHandle*, int>> _Handles;  // with their roles; one reference held on each
  };
  void KeepRelations(const std::vector<KELZEBAtom*>& iAtoms);

  KELZEBContainer* _Container;           // one reference held
  std::vector<KELKeptRelation> _Relations;
  int _Tags;                             // the container's tag counter before the run
  std::vector<KELKept> _Kept;
  std::vector<KELZEBSystem*> _Made;      // one reference held on each
};
