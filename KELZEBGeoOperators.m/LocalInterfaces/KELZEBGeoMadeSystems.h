// What a run of nested copies made, until the run keeps it: a run that
// fails removes those systems again, the modeller objects they brought into
// the containers' factories and the tags they took. Owned by the run.
#pragma once

#include <memory>
#include <vector>

#include "KELGeoFactory.h"
#include "KELZEBDelete.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBSystem.h"

class KELZEBGeoMadeSystems {
 public:
  KELZEBGeoMadeSystems() = default;
  ~KELZEBGeoMadeSystems() {
    if (!_Kept) Discard();
  }
  KELZEBGeoMadeSystems(const KELZEBGeoMadeSystems&) = delete;
  KELZEBGeoMadeSystems& operator=(const KELZEBGeoMadeSystems&) = delete;

  // Before anything is made in the container.
  void Watch(KELZEBGeoContainer* iContainer) {
    if (!iContainer) return;
    for (const Mark& mark : _Marks)
      if (mark.container == iContainer) return;
    KELGeoFactory* factory = iContainer->GetImplicitGeoFactory();
    _Marks.push_back({iContainer, factory, factory ? factory->GetLastTag() : 0, iContainer->GetTagCounter()});
  }
  void Add(KELZEBSystem* iSystem) {
    if (iSystem) _Made.push_back(iSystem);
  }
  void Keep() { _Kept = true; }

 private:
  struct Mark {
    KELZEBGeoContainer* container;
    KELGeoFactory* factory;
    int lastTag;
    int tagCounter;
  };
  void Discard() {
    for (auto it = _Made.rbegin(); it != _Made.rend(); ++it) {
      KELZEBSystem* made = *it;
      if (!made->GetContainer()) continue;
      std::unique_ptr<KELZEBDelete> remover(KELZEBDelete::Create(made->GetContainer()));
      if (!remover) continue;
      remover->AddSystem(made, 0);
      remover->Run();
    }
    for (auto it = _Marks.rbegin(); it != _Marks.rend(); ++it) {
      if (it->factory) it->factory->RemoveUnusedNewerThan(it->lastTag, true);
      it->container->SetTagCounter(it->tagCounter);
    }
  }

  std::vector<KELZEBSystem*> _Made;  // not held: their containers hold them
  std::vector<Mark> _Marks;          // the containers outlive the run
  bool _Kept = false;
};
