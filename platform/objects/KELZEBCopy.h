// The object layer's copy operator: copies a system (its atoms and ports;
// a component with every system under it) and the relations between the
// copied atoms into a target container, or the last instances of instance
// paths into the product structure, and keeps the table from each source
// object to its copy while it lives. Owned (and deleted) by its creator;
// the copies belong to the target container (the product-structure
// container) once Run has listed them.
#pragma once

#include <unordered_map>
#include <vector>

#include "KELMathTransformation.h"
#include "KELZEBSysOperator.h"

class KELZEBInstance;
class KELZEBInstancePath;
class KELZEBObject;
class KELZEBPSContainer;
class KELZEBReference;
class KELZEBSystem;

class KELZEBCopy : public KELZEBSysOperator {
 public:
  // A copy into the target container (null for a copy table only) of the
  // system, when given.
  static KELZEBCopy* Create(KELZEBContainer* iTarget, KELZEBSystem* iSystem = nullptr);
  // A copy of instances in the product structure of the work path (which
  // it holds); the system, when given, is copied as above into the path's
  // reference's container. Null (soft assertion) without path or structure.
  static KELZEBCopy* Create(KELZEBInstancePath* iWorkPath, KELZEBSystem* iSystem);
  ~KELZEBCopy() override;

  // Where the copies of systems go.
  void SetTargetContainer(KELZEBContainer* iTarget) { SetDataContainer(iTarget); }
  // The instance copies go under the path's last reference (one reference
  // held); without one each goes beside its source.
  void SetTargetInstancePath(KELZEBInstancePath* iPath);
  // The paths whose last instances Run copies (one reference held on
  // each; paths without instance are skipped).
  void SetInstancePathList(const std::vector<KELZEBInstancePath*>& iPaths);
  // The instances the last Run made, in the order of the paths; the
  // product-structure container holds them.
  void GetResultingInstanceList(std::vector<KELZEBInstance*>& oInstances) const;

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
  // makes no copy. With instance paths: each last instance gets a new
  // instance, placed as it is, of its reference's forced image (SetCopy)
  // when one is a reference, else of the same reference, under the target
  // path's last reference or the source's own; E_FAIL (nothing kept) when
  // one cannot be placed.
  HRESULT Run() override;
  // The copy of the system after Run; null before.
  KELZEBSystem* GetResultingSystem() const { return _Result; }

 protected:
  explicit KELZEBCopy(KELZEBContainer* iTarget);

 private:
  void CopyRelations();
  HRESULT CopyInstances();

  KELZEBSystem* _System;                                        // one reference held
  KELZEBSystem* _Result;                                        // the target container holds it
  std::unordered_map<const KELZEBObject*, KELZEBObject*> _Copies;  // source -> copy, not owned
  std::vector<KELZEBObject*> _Marked;                           // sources whose image mark we set
  KELMathTransformation _TextureTransformation;
  bool _HasTextureTransformation;
  KELZEBPSContainer* _PSContainer;                  // of the work path; one reference held
  KELZEBInstancePath* _TargetPath;                  // one reference held
  std::vector<KELZEBInstancePath*> _Paths;          // one reference held on each
  std::vector<KELZEBInstance*> _Instances;          // the structure holds them
};
