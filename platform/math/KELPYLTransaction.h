// A transaction of the modeller: a kind (a bit value such as 0x4000) and the
// interrupt function that long computations made under it poll. Live
// transactions sit in a process-wide registry: construction enters it,
// destruction leaves it. Owned by whoever makes it (a stack object in the
// host or in a test); plain data, no threads.
#pragma once

class KELPYLTransaction {
 public:
  // Answers non-zero when the computation must stop; called with (0, 0).
  using InterruptFunction = unsigned char (*)(int, int);

  KELPYLTransaction(int iKind, InterruptFunction iInterrupt);
  ~KELPYLTransaction();
  KELPYLTransaction(const KELPYLTransaction&) = delete;
  KELPYLTransaction& operator=(const KELPYLTransaction&) = delete;

  // Number of live transactions.
  static int _UsedTransactions;
  // The union of the kinds of the live transactions.
  static int _AllKindOfTransactions;

  // The live transaction whose kind holds every bit of iKind, skipping the
  // first iSkip of them, newest first; null when there is none.
  static KELPYLTransaction* TrueSearch(int iKind, int iSkip);

  int GetKind() const { return _Kind; }
  InterruptFunction GetInterruptFunction() const { return _Interrupt; }

 private:
  static void UpdateKinds();

  int _Kind;
  InterruptFunction _Interrupt;  // may be null
};
