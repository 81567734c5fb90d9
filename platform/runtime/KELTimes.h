// CPU timer of the process: one process-wide start, reset by KELResetTimes.
// Nothing here owns anything.
#pragma once

void KELResetTimes();
// CPU milliseconds used since the last reset (since the start without one).
unsigned KELGetTimes();
