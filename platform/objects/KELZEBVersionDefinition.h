// The table of the object layer's stream versions (numbers 0 to 9) and the
// version written now. Static services over a process-wide table owned here.
#pragma once

#include "KELZEBStreamVersion.h"

class KELZEBVersionDefinition {
 public:
  // The newest number the table holds.
  static constexpr int LastVersionNumber = 9;

  // The version writers use: the last one unless switched.
  static const KELZEBStreamVersion* GetCurrentVersion();
  // The version of a name read from a stream; null for an unknown or null name.
  static const KELZEBStreamVersion* QueryVersionDefinition(const char* iName);
  // The version of a number; null outside the table.
  static const KELZEBStreamVersion* GetVersion(int iNumber);
  // Whether a stream of version iNumber has what version iVersion brought.
  static bool IsNewerThanOrEqualTo(int iNumber, int iVersion) { return iNumber >= iVersion; }
  // Frees what the lookups made; the table itself is static, so the
  // versions handed out stay valid.
  static void CleanAtExit();

  // The current-version switch: makes writers write an older version.
  // Returns the previous number; a number outside the table changes nothing
  // and returns -1.
  static int SetCurrentVersion(int iNumber);
};

// Sets the current version for its lifetime and restores the previous one.
class KELZEBCurrentVersionGuard {
 public:
  explicit KELZEBCurrentVersionGuard(int iNumber);
  ~KELZEBCurrentVersionGuard();
  KELZEBCurrentVersionGuard(const KELZEBCurrentVersionGuard&) = delete;
  KELZEBCurrentVersionGuard& operator=(const KELZEBCurrentVersionGuard&) = delete;

 private:
  int _Previous;  // put back on destruction
};
