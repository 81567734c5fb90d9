// A check behaviour of the modeller: while one lives it is the behaviour in
// force (the newest one wins), and the modeller's checks ask it whether to
// go deeper. Owned by whoever makes it, usually for the span of one check.
#pragma once

class KELPYLCheckBehavior {
 public:
  explicit KELPYLCheckBehavior(int iDefinition);
  virtual ~KELPYLCheckBehavior();
  KELPYLCheckBehavior(const KELPYLCheckBehavior&) = delete;
  KELPYLCheckBehavior& operator=(const KELPYLCheckBehavior&) = delete;

  int GetDefinition() const { return _Definition; }
  // Whether the checks also run their deep (costly) tests.
  virtual bool IsDeepCheckRequired() const { return true; }

  // The behaviour in force; null when none.
  static const KELPYLCheckBehavior* GetCurrent();

 private:
  int _Definition;                // which checks the behaviour covers
  KELPYLCheckBehavior* _Previous;  // the one in force before us
};
