// One version of the object layer's stream: its name, written in the stream,
// and its number, which readers compare against. Owned by the version table
// of KELZEBVersionDefinition; callers only point at it.
#pragma once

class KELZEBStreamVersion {
 public:
  constexpr KELZEBStreamVersion(const char* iName, int iNumber) : _Name(iName), _Number(iNumber) {}
  const char* GetName() const { return _Name; }
  int GetNumber() const { return _Number; }

 private:
  const char* _Name;  // at most 31 characters
  int _Number;
};
