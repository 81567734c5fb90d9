// The consistency check of a whole geometric container: the modeller bodies
// (their own check and collisions), the model objects (the object layer's
// container check) and the links between model and modeller bodies. Owned
// (and deleted) by whoever creates it; the run protocol keeps at most one
// per operator facade.
#pragma once

#include "KELZEBSysOperator.h"
#include "ListPOfKELZEBBody.h"

class KELBody;
class KELZEBGeoContainer;

class KELZEBGeoCheckup : public KELZEBSysOperator {
 public:
  // Null for a null container.
  static KELZEBGeoCheckup* Create(KELZEBGeoContainer* iContainer);
  ~KELZEBGeoCheckup() override;

  // Skips the collision check of bodies of more than a hundred cells.
  void SetLightMode() { _LightMode = true; }
  // Adds the checks of the modeller bodies.
  void SetPYLCheck() { _PYLCheck = true; }
  // Prefix of the debug files faulty bodies are saved into (not copied).
  void SetModelName(const char* iName) { _ModelName = iName; }

  // Counts every finding; a KELError of a pass counts as one error and
  // stops the remaining passes.
  HRESULT Run() override;
  bool IsError() const { return _NbErrors > 0; }
  int GetNbErrors() const { return _NbErrors; }
  void AddError(int iCount) {
    if (iCount > 0) _NbErrors += iCount;
  }
  // The three container passes, without the try frame and without
  // resetting the count.
  void RunContainer();
  // Repeated component curves among the curves of the body's edges.
  int CheckEdgeCurves(KELBody* iBody);
  // Debug files saved by every check-up of the process.
  static int GetNbSavedFiles();

 private:
  explicit KELZEBGeoCheckup(KELZEBGeoContainer* iContainer);
  KELZEBGeoContainer* GetGeoContainer() const;
  void GetListZEBBody(KELListPtrKELZEBBody& oBodies) const;
  void RunContainerPYL();
  void RunBody(KELBody* iBody);
  void RunContainerZEB();
  void RunContainerZEBPYL();
  void Save(KELBody* iBody);

  int _BodyLinkCount;        // unlinked modeller bodies found by the previous run; -1 before the first
  int _NbErrors;             // of the last run
  bool _LightMode;
  bool _PYLCheck;
  const char* _ModelName;    // not owned
};
