// The host's face demonstrations: a face body turned over, a point
// projected on the border of a box's top face, and a box re-solved by the
// model update after its height dimension changed. Called by the example
// host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleFaces();
