// The object layer's copy operator: copies a system (its atoms and ports)
// and the relations between the copied atoms into a target container, and
// keeps the table from each source object to its copy while it lives.
// Owned (and deleted) by its creator; the copies belong to the target
// container once Run has listed them.
#pragma once

#include <unordered_map>
#include <vector>

#include "KELMathTransformation.h"
#include "KELZEBSysOperator.h"

class KELZEBObject;
class KELZEBSystem;

class KELZEBCopy : public KELZEBSysOperator {
 public:
  // A copy into the target container (null for a copy table only) of the
  // system, when given.
  static KELZEBCopy* Create(KELZEBContainer* iTarget, KELZEBSystem* iSystem = nullptr);
  ~KELZEBCopy() override;

  KELZEBContainer* GetTargetContainer() const { return GetDataContainer(); }
  // Holds one reference on the system until the operator dies.
  void SetSystemToCopy(KELZEBSystem* iSystem);

  // Records that iCopy is the copy of iSource; with a non-zero flag the
  // source's image mark also names the copy until the operator dies.
  void SetCopy(KELZEBObject* iSource, KELZEBObject* iCopy, int iFlag);
  // The copy made of the source; null when none.
  KELZEBObject* GetCopy(const KELZEBObject* iSource) const;

  // Placement change applied to the textures of the copies; none by default.
  void SetTextureTransformation(const KELMathTransformation& iTransformation);
  bool GetTextureTransformation(KELMathTransformation& oTransformation) const;

  // Copies the system into the target container (which lists it), then
  // each relation that holds a copied atom and whose handles were all
  // copied (the container lists those too); copies are logged new. E_FAIL
  // (after a soft assertion) without system or target, or when the system
  // makes no copy.
  HRESULT Run() override;
  // The copy of the system after Run; null before.
  KELZEBSystem* GetResultingSystem() const { return _Result; }

 protected:
  explicit KELZEBCopy(KELZEBContainer* iTarget);

 private:
  void CopyRelations();

  KELZEBSystem* _System;                                        // one reference held
  KELZEBSystem* _Result;                                        // the target container holds it
  std::unordered_map<const KELZEBObject*, KELZEBObject*> _Copies;  // source -> copy, not owned
  std::vector<KELZEBObject*> _Marked;                           // sources whose image mark we set
  KELMathTransformation _TextureTransformation;
  bool _HasTextureTransformation;
};
