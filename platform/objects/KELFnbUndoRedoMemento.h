// A memento of the object modeller's session undo: what one step changed,
// able to take the model back (Undo) and forth (Redo). Reference counted;
// the session undo stack holds one reference on each memento it lists.
#pragma once

#include "KELBaseUnknown.h"

class KELFnbSessionUndoContext;

class KELFnbUndoRedoMemento : public KELBaseUnknown {
 public:
  int GetAllFlags() const { return _Flags; }
  // Both answer 0, or a negative code with oErrorId set.
  virtual int Undo(KELFnbSessionUndoContext* iContext, int& oErrorId) = 0;
  virtual int Redo(KELFnbSessionUndoContext* iContext, int& oErrorId) = 0;

 protected:
  explicit KELFnbUndoRedoMemento(int iFlags) : _Flags(iFlags) {}
  ~KELFnbUndoRedoMemento() override = default;

 private:
  int _Flags;  // the recorder's flags, kept for the memento's steps
};

// Makes mementos for a session recorder; lives for one recording.
class KELFnbUndoRedoMementoFactory {
 public:
  explicit KELFnbUndoRedoMementoFactory(int iFlags) : _Flags(iFlags) {}
  virtual ~KELFnbUndoRedoMementoFactory() = default;
  KELFnbUndoRedoMementoFactory(const KELFnbUndoRedoMementoFactory&) = delete;
  KELFnbUndoRedoMementoFactory& operator=(const KELFnbUndoRedoMementoFactory&) = delete;

  int GetAllFlags() const { return _Flags; }
  virtual const char* GetName() const = 0;
  // A new memento (one reference, the caller's) through oMemento; 0.
  virtual int CreateMemento(KELFnbUndoRedoMemento*& oMemento) = 0;

 private:
  int _Flags;
};

// Scope of an undo or redo run by a caller outside the session undo stack:
// the session undo counts as running while it lives.
class KELFnbSessionUndoContext {
 public:
  KELFnbSessionUndoContext();
  ~KELFnbSessionUndoContext();
  KELFnbSessionUndoContext(const KELFnbSessionUndoContext&) = delete;
  KELFnbSessionUndoContext& operator=(const KELFnbSessionUndoContext&) = delete;

 private:
  int _Previous;
};

// Non-zero while the host runs the session undo (it records steps).
extern int KELSessionUndoRunning;
