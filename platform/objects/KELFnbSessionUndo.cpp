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
    ioSteps.pop_back();
    memento->Release();
  }
}
}  // namespace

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
  oMementos.insert(oMementos.end(), KELUndoSteps().begin(), KELUndoSteps().end());
  oMementos.insert(oMementos.end(), KELRedoSteps().rbegin(), KELRedoSteps().rend());
}

bool KELFnbSessionRecorder::CanRecord() const { return _Container && KELSessionUndoRunning != 0; }

HRESULT KELFnbSessionRecorder::RecordMemento(KELFnbUndoRedoMementoFactory* iFactory, int& ioId, int) {
  if (!iFactory || !CanRecord()) return E_FAIL;
  KELFnbUndoRedoMemento* memento = nullptr;
  if (iFactory->CreateMemento(memento) != 0 || !memento) return E_FAIL;
  KELFnbSessionUndo::Push(memento);
  memento->Release();
  ioId = KELFnbSessionUndo::GetNbUndoSteps();
  return S_OK;
}
