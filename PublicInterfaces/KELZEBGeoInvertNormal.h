// The normal inversion of model faces: the modeller cells of the given
// geometries go to the modeller-level inversion, and the model body follows
// its result through the journal, keeping its atoms. Not undoable through
// the framework (no undo action). Owned by the caller of Create.
#pragma once

#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoOperatorExt.h"
#include "ListPOfKELZEBGeometry.h"

class KELZEBGeometry;

class KELZEBGeoInvertNormalExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBGeoInvertNormalExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoInvertNormalExt(KELTopData* iTopData);

  const char* GetOperatorId() override;
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  int RunOperator() override;
  // Appends the geometry unless it is there already.
  virtual void AddCell(KELZEBGeometry* iGeometry);

  const KELListPtrKELZEBGeometry& GetCellsForNormalInversion() const { return _CellsForNormalInversion; }

 protected:
  ~KELZEBGeoInvertNormalExt() override;

 private:
  KELListPtrKELZEBGeometry _CellsForNormalInversion;  // not referenced; each once
};

class KELZEBGeoInvertNormal : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null container or path, or a path whose
  // reference holds no geometric container.
  static KELZEBGeoInvertNormal* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoInvertNormal* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  virtual void AddCell(KELZEBGeometry* iGeometry);

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();
  KELZEBGeoInvertNormalExt* GetInvertNormalExt() const {
    return static_cast<KELZEBGeoInvertNormalExt*>(GetExt());
  }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoInvertNormal(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoInvertNormalExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
  KELZEBGeoInvertNormal(KELTopData* iTopData, KELZEBGeoInvertNormalExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};

extern "C" KELZEBGeoInvertNormal* KELLoadKELZEBGeoInvertNormal(KELPYLStream& ioStream, short iUnused,
                                                               short iVersion);
