// The modeller-level normal inversion: a copy of one body in which the
// shells that carry the given cells are turned over. Runs on the modeller's
// own protocol (no undo, no check-up); the result body is the factory's and
// the journal of the topological data reports each cell to its image.
// Owned by the caller of Create.
#pragma once

#include "KELExtTopOperator.h"
#include "KELTopOperator.h"
#include "ListPOfKELBody.h"
#include "ListPOfKELCell.h"

class KELBody;
class KELCell;
class KELGeoFactory;
class KELTopData;

class KELInvertNormalExt : public KELExtTopOperator {
 public:
  // A null topological data is the soft assertion.
  KELInvertNormalExt(KELGeoFactory* iFactory, KELTopData* iTopData);

  const char* GetOperatorId() override;
  int RunOperator() override;
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;

  // Null entries are refused (soft assertion), so the lists stay parallel.
  virtual void AddCell(KELBody* iBody, KELCell* iCell);

  const KELListPtrKELCell& GetCells() const { return _Cells; }
  const KELListPtrKELBody& GetBodies() const { return _Bodies; }

 protected:
  ~KELInvertNormalExt() override;

 private:
  KELListPtrKELCell _Cells;
  KELListPtrKELBody _Bodies;  // one per cell
};

class KELInvertNormal : public KELTopOperator {
 public:
  // Null (soft assertion) without a factory.
  static KELInvertNormal* Create(KELGeoFactory* iFactory, KELTopData* iTopData);
  static const char* GetDefaultOperatorId();

  ~KELInvertNormal() override;
  virtual void AddCell(KELBody* iBody, KELCell* iCell);

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();
  KELInvertNormalExt* GetInvertExt() const { return _Ext; }

 private:
  KELInvertNormal(KELGeoFactory* iFactory, KELTopData* iTopData, KELInvertNormalExt* iExt);
  KELInvertNormalExt* _Ext;  // held by the base
};

// A recorded run cannot be rebuilt: always null.
class KELPYLStream;
extern "C" KELInvertNormal* KELLoadKELInvertNormal(KELPYLStream& ioStream, short iUnused, short iVersion);
