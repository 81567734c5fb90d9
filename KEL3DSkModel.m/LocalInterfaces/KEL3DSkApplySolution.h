// Brings a solve into the sketch and out to the model: moves the cells the
// solver moved, re-places the vertices around them on their planes, and
// exports every body of the container. The journal stays its caller's.
#pragma once

#include "KEL3DSkOperator.h"
#include "KELMathTransformation.h"
#include "ListPOfKEL3DSkCell.h"

class KEL3DSkEdge;
class KEL3DSkVertex;

class KEL3DSkApplySolution : public KEL3DSkOperator {
 public:
  KEL3DSkApplySolution(KEL3DSkContainer* iContainer, KELPYLJournalList* iJournal);
  // Forgets the journal before the base goes: the caller owns it.
  ~KEL3DSkApplySolution() override;

  void SetMovedCells(KELListPtrKEL3DSkCell& iCells) { _MovedCells = iCells; }
  void SetCollisionTest(unsigned char iTest) { _CollisionTest = iTest; }
  // The moved cells, with those the circle rule added during the run.
  const KELListPtrKEL3DSkCell& GetMovedCells() const { return _MovedCells; }

  void Run() override;

 private:
  void MoveCells();
  void MoveFace(KEL3DSkCell* iFace);
  void MoveVertex(KEL3DSkCell* iVertex);
  // The cylinders (and their other circles) that follow a moved circle.
  void FollowCircle(KEL3DSkEdge* iEdge, KELListPtrKEL3DSkCell& oFollowers);
  void ReplaceVertex(KEL3DSkVertex* iVertex);
  void ReplaceVertices();
  void ExportBodies();

  KELListPtrKEL3DSkCell _MovedCells;  // grows with the circle rule; not owned
  unsigned char _CollisionTest;       // subject to the object layer's switch too
};
