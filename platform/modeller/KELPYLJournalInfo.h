// The extra information an operator gives with a journal report: an info
// number telling the role of the report's objects (1 an image of a swept
// face, 2 a top cell). A plain value made by the reporter.
#pragma once

class KELPYLJournalInfo {
 public:
  explicit KELPYLJournalInfo(int iNumber) : _Number(iNumber) {}
  int GetNumber() const { return _Number; }

 private:
  int _Number;  // 0 stands for no information
};
