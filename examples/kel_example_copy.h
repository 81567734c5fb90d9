// The host's copy demonstration: a box copied three times along X by 20,
// and the four boxes' bounding boxes. Called by the example host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleCopy();
