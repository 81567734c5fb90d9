/*
 * Runs one pass over a container: a constraint manager solves and hands over the cells to move,
 * then an apply operator runs on them and reports its export diagnostic and bodies. The journal
 * list must exist first, since the apply step is built on its journal 0.
 */
#include "KEL3DSkUpdate.h"

#include <memory>

#include "KEL3DSkApplySolution.h"
#include "KEL3DSkConstraintManager.h"
#include "KEL3DSkConstraintSolver.h"
#include "KELPYLnull.h"

KEL3DSkUpdate::KEL3DSkUpdate(KEL3DSkContainer* iContainer)
    : KEL3DSkOperator(iContainer, nullptr), _CollisionTestMode(0), _OtherMode(0), _CollisionTestResult(0),
      _SolverDiagnostic(KELVORNotRun) {}

KEL3DSkUpdate::~KEL3DSkUpdate() { DeleteJournalList(); }

void KEL3DSkUpdate::Run() {
  if (!InitJournalList()) KELPYLNULL();
  auto manager = std::make_unique<KEL3DSkConstraintManager>(GetContainer());
  manager->SetMoveMode(KEL3DSkConstraintManager::KELPlainSolve);
  manager->Run();
  manager->GetCellsToMove(_Cells);
  // Without a solver the diagnostic keeps its earlier value, KELVORNotRun until one has reported.
  if (manager->GetSolver()) _SolverDiagnostic = manager->GetSolver()->GetDiagnostic();

  auto application = std::make_unique<KEL3DSkApplySolution>(GetContainer(), GetJournalList(0));
  application->SetMovedCells(_Cells);
  application->SetCollisionTest(_CollisionTestMode);
  application->Run();
  SetExportDiagnostic(application->GetExportDiagnostic());
  KELListPtrKEL3DSkBody exported;
  application->GetExportedBodies(exported);
  AddExportedBodies(exported);
  // The application goes first: the manager's adapters live until then.
  application.reset();
  manager.reset();
}
