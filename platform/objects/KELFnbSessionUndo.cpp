/*
 * Keeps two process-wide stacks of mementos, undo and redo, and moves steps between them. A step
 * enters through Push, which clears the redo stack; Undo and Redo then carry its single reference
 * from one stack to the other, so no count changes on the way. FoldSince replaces the top steps by
 * one group memento, which GetMementos opens up again. The running flag is shared by Start, Stop
 * and the context scopes, and the recorder reads it before it records.
 */
#include "KELFnbSessionUndo.h"

#include "KELFnbUndoRedoMemento.h"

int KELSessionUndoRunning = 0;

namespace {
std::vector<KELFnbUndoRedoMemento*>& KELUndoSteps() {
  static std::vector<KELFnbUndoRedoMemento*> steps;
  return steps;
}
std::vector<KELFnbUndoRedoMemento*>& KELRedoSteps() {
  static std::vector<KELFnbUndoRedoMemento*> steps;
  return steps;
}
void KELReleaseAll(std::vector<KELFnbUndoRedoMemento*>& ioSteps) {
  // Newest first: a later step may hold what an earlier one restores.
  while (!ioSteps.empty()) {
    KELFnbUndoRedoMemento* memento = ioSteps.back();
    // Taken off the stack before the release, so that code run by the memento's destruction no
    // longer finds it listed.
    ioSteps.pop_back();
    memento->Release();
  }
}

// Steps folded into one: they keep their order and their references.
class KELFnbUndoRedoGroup : public KELFnbUndoRedoMemento {
 public:
  // The flags come from the oldest step. The base is initialised before _Steps, so iSteps is still
  // filled when front() is read and is moved from only afterwards.
  explicit KELFnbUndoRedoGroup(std::vector<KELFnbUndoRedoMemento*> iSteps)
      : KELFnbUndoRedoMemento(iSteps.empty() ? 0 : iSteps.front()->GetAllFlags()), _Steps(std::move(iSteps)) {}
  int Undo(KELFnbSessionUndoContext* iContext, int& oErrorId) override {
    int result = 0;
    // A failing step does not stop the loop: the older steps are still undone and the group
    // answers -1 at the end. All steps share oErrorId, so a later one may overwrite it.
    for (auto it = _Steps.rbegin(); it != _Steps.rend(); ++it)
      if ((*it)->Undo(iContext, oErrorId) < 0) result = -1;
    return result;
  }
  int Redo(KELFnbSessionUndoContext* iContext, int& oErrorId) override {
    int result = 0;
    for (KELFnbUndoRedoMemento* step : _Steps)
      if (step->Redo(iContext, oErrorId) < 0) result = -1;
    return result;
  }
  void GetSteps(std::vector<KELFnbUndoRedoMemento*>& oSteps) const {
    oSteps.insert(oSteps.end(), _Steps.begin(), _Steps.end());
  }

 protected:
  ~KELFnbUndoRedoGroup() override { KELReleaseAll(_Steps); }

 private:
  std::vector<KELFnbUndoRedoMemento*> _Steps;  // oldest first; one reference on each
};

// Recursive because a fold can take in an earlier fold: a group within a group is opened down to
// its single steps. The pointers are appended without a reference.
void KELAppendSteps(KELFnbUndoRedoMemento* iStep, std::vector<KELFnbUndoRedoMemento*>& oMementos) {
  if (auto* group = dynamic_cast<KELFnbUndoRedoGroup*>(iStep)) {
    std::vector<KELFnbUndoRedoMemento*> steps;
    group->GetSteps(steps);
    for (KELFnbUndoRedoMemento* step : steps) KELAppendSteps(step, oMementos);
    return;
  }
  oMementos.push_back(iStep);
}
}  // namespace

// The former value is saved so that scopes can nest: an inner one ending inside an outer one
// leaves the flag at 1.
KELFnbSessionUndoContext::KELFnbSessionUndoContext() : _Previous(KELSessionUndoRunning) { KELSessionUndoRunning = 1; }
KELFnbSessionUndoContext::~KELFnbSessionUndoContext() { KELSessionUndoRunning = _Previous; }

void KELFnbSessionUndo::Start() { KELSessionUndoRunning = 1; }

void KELFnbSessionUndo::Stop() {
  KELSessionUndoRunning = 0;
  KELReleaseAll(KELRedoSteps());
  KELReleaseAll(KELUndoSteps());
}

bool KELFnbSessionUndo::IsRunning() { return KELSessionUndoRunning != 0; }

void KELFnbSessionUndo::Push(KELFnbUndoRedoMemento* iMemento) {
  if (!iMemento) return;
  KELReleaseAll(KELRedoSteps());
  iMemento->AddRef();
  KELUndoSteps().push_back(iMemento);
}

HRESULT KELFnbSessionUndo::Undo() {
  if (KELUndoSteps().empty()) return E_FAIL;
  KELFnbUndoRedoMemento* memento = KELUndoSteps().back();
  KELUndoSteps().pop_back();
  // The stack's reference moves along with the pointer, hence no AddRef or Release. The move comes
  // before the call, so the step is on the redo stack whatever its undo answers.
  KELRedoSteps().push_back(memento);
  KELFnbSessionUndoContext context;
  int error = 0;
  return memento->Undo(&context, error) < 0 ? E_FAIL : S_OK;
}

HRESULT KELFnbSessionUndo::Redo() {
  if (KELRedoSteps().empty()) return E_FAIL;
  KELFnbUndoRedoMemento* memento = KELRedoSteps().back();
  KELRedoSteps().pop_back();
  KELUndoSteps().push_back(memento);
  KELFnbSessionUndoContext context;
  int error = 0;
  return memento->Redo(&context, error) < 0 ? E_FAIL : S_OK;
}

HRESULT KELFnbSessionUndo::UndoAndDiscard() {
  if (KELUndoSteps().empty()) return E_FAIL;
  KELFnbUndoRedoMemento* memento = KELUndoSteps().back();
  KELUndoSteps().pop_back();
  HRESULT result = S_OK;
  {
    // The inner block ends the context first: the flag is back to its former value when the
    // memento is released below.
    KELFnbSessionUndoContext context;
    int error = 0;
    if (memento->Undo(&context, error) < 0) result = E_FAIL;
  }
  memento->Release();
  return result;
}

int KELFnbSessionUndo::GetNbUndoSteps() { return static_cast<int>(KELUndoSteps().size()); }
int KELFnbSessionUndo::GetNbRedoSteps() { return static_cast<int>(KELRedoSteps().size()); }

void KELFnbSessionUndo::GetMementos(std::vector<KELFnbUndoRedoMemento*>& oMementos) {
  for (KELFnbUndoRedoMemento* step : KELUndoSteps()) KELAppendSteps(step, oMementos);
  // The redo stack has the step undone last, thus the oldest, at its back. With A, B, C recorded
  // and two undos, undo holds A and redo holds C, B; read backwards this gives A, B, C.
  for (auto it = KELRedoSteps().rbegin(); it != KELRedoSteps().rend(); ++it) KELAppendSteps(*it, oMementos);
}

HRESULT KELFnbSessionUndo::FoldSince(int iSteps) {
  std::vector<KELFnbUndoRedoMemento*>& steps = KELUndoSteps();
  if (iSteps < 0 || iSteps > static_cast<int>(steps.size())) return E_FAIL;
  // With 5 steps and iSteps 2, three are folded and the stack ends at 3. With iSteps 4 only one
  // step lies above, and it stays as it is.
  if (static_cast<int>(steps.size()) - iSteps < 2) return S_OK;
  std::vector<KELFnbUndoRedoMemento*> folded(steps.begin() + iSteps, steps.end());
  steps.resize(iSteps);
  // The group takes over the stack's references.
  steps.push_back(new KELFnbUndoRedoGroup(std::move(folded)));
  return S_OK;
}

bool KELFnbSessionRecorder::CanRecord() const { return _Container && KELSessionUndoRunning != 0; }

HRESULT KELFnbSessionRecorder::RecordMemento(KELFnbUndoRedoMementoFactory* iFactory, int& ioId, int) {
  if (!iFactory || !CanRecord()) return E_FAIL;
  KELFnbUndoRedoMemento* memento = nullptr;
  if (iFactory->CreateMemento(memento) != 0 || !memento) return E_FAIL;
  KELFnbSessionUndo::Push(memento);
  // Push took its own reference; this gives back the one CreateMemento handed over.
  memento->Release();
  ioId = KELFnbSessionUndo::GetNbUndoSteps();
  return S_OK;
}
