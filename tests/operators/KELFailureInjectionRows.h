// The rows of the failure-injection table: each operator form registers its
// own row from a file of its own, so adding an operator touches no shared
// list. A row builds the operator's input in a fresh model and answers the
// run; the table runs it failing at every step in every way.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KELInjectionModel.h"
#include "KELZEBGeoOperator.h"

// Vertices, edges and faces of a model body.
using KELBodyCells = std::array<int, 3>;

// Runs the operator (its RunSafe, or whatever the form's run is).
using KELRun = std::function<HRESULT()>;

// Builds the operator's input in the model, hands the operator out (the
// table destroys it after each run) and answers the run.
using KELPrepareRun = std::function<KELRun(KELInjectionModel&, std::unique_ptr<KELZEBGeoOperator>&)>;

struct KELInjectionRow {
  std::string _Name;  // letters and digits only: part of the test's name
  KELPrepareRun _Prepare;
  // Counted steps a successful run takes at least (1 for a run that only
  // measures or makes one edit of the structure).
  int _MinSteps = 2;
  // Allowed to keep what a failed run changed: it allows no undo, so the
  // host's undo takes the change back.
  bool _KeepsChanges = false;
  // A run with a second way to its result may answer success after a failed
  // step only with its whole result made: these bodies, sorted.
  std::vector<KELBodyCells> _Recovered;
  // Run with the undo bridge on (the host's undo running), and without it,
  // where nothing but the operator itself takes a failed run back.
  bool _WithBridge = true;
  bool _WithoutBridge = false;
};

// Adds a row; call it from a namespace-scope initialiser. Answers true so
// that `const bool registered = KELAddInjectionRow({...});` reads as one line.
bool KELAddInjectionRow(KELInjectionRow iRow);

// Every registered row, in registration order.
const std::vector<KELInjectionRow>& KELInjectionRows();
