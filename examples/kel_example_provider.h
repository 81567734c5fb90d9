// The host's constraint-provider demonstration: the proposals for two
// opposite faces of a box, printed, then the distance made a constraint.
// Called by the example host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleProvider();
