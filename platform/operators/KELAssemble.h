// The modeller's assembly: one body of the cells of several bodies, in which
// coincident vertices and coincident edges (within the factory's resolution)
// are one cell. Made by KELCreateTopAssemble / KELCreateNewTopAssembleForZEB
// and deleted by its maker; the result body is the factory's.
#pragma once

#include "KELTopOperator.h"

class KELAssembleExt;
class KELGeoFactory;
class KELListPtrKELBody;

class KELAssemble : public KELTopOperator {
 public:
  ~KELAssemble() override;

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();

 private:
  friend KELAssemble* KELMakeAssemble(KELGeoFactory*, KELTopData*, const KELListPtrKELBody&, bool);
  KELAssemble(KELGeoFactory* iFactory, KELTopData* iTopData, KELAssembleExt* iExtensible);
};

// The history goes to the top data's journal: one input cell becoming one
// cell is reported 23, several input edges becoming one 25, an input cell
// carried unchanged 27. KELCreateNewTopAssembleForZEB writes these reports
// into one nested journal, the single item it adds to the top data's
// journal. Null, with the soft assertion, for a null factory or an empty
// list or a null body in it. The run raises KELTopOpIntError for inputs that
// cross instead of touching and for a body that cannot be read.
KELAssemble* KELCreateTopAssemble(KELGeoFactory* iFactory, KELTopData* iTopData, const KELListPtrKELBody& iBodies);
KELAssemble* KELCreateNewTopAssembleForZEB(KELGeoFactory* iFactory, KELTopData* iTopData,
                                           const KELListPtrKELBody& iBodies);
