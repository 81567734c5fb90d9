// The object modeller's session undo: the stack of recorded steps and the
// stack of undone ones, process-wide. Each step is one memento; the stacks
// hold one reference on each.
#pragma once

#include <vector>

#include "KELIContainer.h"
#include "KELTypes.h"

class KELFnbUndoRedoMemento;
class KELFnbUndoRedoMementoFactory;

class KELFnbSessionUndo {
 public:
  // The host switches the session undo on and off; off empties both stacks.
  static void Start();
  static void Stop();
  static bool IsRunning();

  // A new step (null ignored): one reference taken; the undone steps are
  // dropped, they can no longer be redone.
  static void Push(KELFnbUndoRedoMemento* iMemento);
  // Undoes the last step and keeps it for redo; E_FAIL when there is none
  // or its undo failed.
  static HRESULT Undo();
  static HRESULT Redo();
  // Undoes the last step and forgets it (no redo).
  static HRESULT UndoAndDiscard();
  static int GetNbUndoSteps();
  static int GetNbRedoSteps();
  // Every memento of both stacks, oldest first, those of a folded step
  // among them. Appends.
  static void GetMementos(std::vector<KELFnbUndoRedoMemento*>& oMementos);
  // The steps recorded above the first iSteps become one step, undone last
  // first and redone first first: what an interaction of many steps did is
  // one undo for the host. Nothing with fewer than two such steps. E_FAIL
  // for a negative count or one above the stack's.
  static HRESULT FoldSince(int iSteps);
};

// Records mementos of one container into the session undo.
class KELFnbSessionRecorder {
 public:
  explicit KELFnbSessionRecorder(KELIContainer* iContainer) : _Container(iContainer) {}
  KELFnbSessionRecorder(const KELFnbSessionRecorder&) = delete;
  KELFnbSessionRecorder& operator=(const KELFnbSessionRecorder&) = delete;

  // With a container while the session undo runs.
  bool CanRecord() const;
  // Has the factory make a memento and pushes it as a new step; ioId takes
  // the step's number. 0, or E_FAIL when nothing could be recorded.
  HRESULT RecordMemento(KELFnbUndoRedoMementoFactory* iFactory, int& ioId, int iMode);

 private:
  KELIContainer* _Container;  // not referenced
};
