// Base of the modeller's checkers: runs its checks and answers whether what
// it checked is sound. Owned by whoever made it, who deletes it.
#pragma once

class KELChecker {
 public:
  virtual ~KELChecker();
  KELChecker(const KELChecker&) = delete;
  KELChecker& operator=(const KELChecker&) = delete;

  // Runs the checks; 0 when they ran. Failures of the modeller are thrown
  // as KELError.
  virtual int Run() = 0;
  // Whether the last run found nothing wrong; false before any run.
  bool GetLogicalResult() const { return _Result; }

 protected:
  KELChecker() = default;
  void SetLogicalResult(bool iResult) { _Result = iResult; }

 private:
  bool _Result = false;  // of the last run
};
