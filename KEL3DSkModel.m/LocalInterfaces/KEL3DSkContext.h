// What an extrusion under way tells the sketch: the edges to extrude, the
// edges made across it, and the kind of work (extrusion, simplification).
// Owned by the sketch container it is handed to; the edges are not owned.
#pragma once

#include "KELPYLVirtual.h"
#include "ListPOfKEL3DSkEdge.h"

class KEL3DSkContainer;

class KEL3DSkContext : public KELPYLVirtual {
  KELPYLDeclareMemorySize(KEL3DSkContext)
 public:
  // Type values added into the type word.
  static constexpr int KELExtrudeType = 1;
  static constexpr int KELSimplifyType = 2;

  KEL3DSkContext();
  ~KEL3DSkContext() override = default;

  void SetContainer(KEL3DSkContainer* iContainer);
  KEL3DSkContainer* GetContainer() const { return _Container; }
  // A null or repeated edge throws KELTopOpIntError "TopOpIntBadTopology".
  void AddToExtrude(KEL3DSkEdge* iEdge);
  void AddTransversal(KEL3DSkEdge* iEdge);
  unsigned char IsToExtrude(KEL3DSkEdge* iEdge) const;
  unsigned char IsTransversal(KEL3DSkEdge* iEdge) const;
  // Called as the edge is deleted: an edge made later at its address must
  // not be taken for it.
  void Forget(KEL3DSkEdge* iEdge);
  void AddType(int iValue);
  unsigned char IsExtrude() const { return (_Type & KELExtrudeType) ? 1 : 0; }
  unsigned char IsSimplify() const { return (_Type & KELSimplifyType) ? 1 : 0; }

 private:
  KEL3DSkContainer* _Container;     // not owned
  KELListPtrKEL3DSkEdge _ToExtrude;
  KELListPtrKEL3DSkEdge _Transversal;
  int _Type;                        // sum of the type values
};
