// The host's modeller-level free drag demonstration: a corner of a unit
// square face moved in its plane. Called by the example host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleFreeDrag();
