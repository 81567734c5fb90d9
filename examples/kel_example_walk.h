// The host's constrained drag of a box face: the model's distance between two opposite
// faces carries the far face along with the dragged one. Called by the example host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleWalk();
