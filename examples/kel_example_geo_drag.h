// The host's drag operator: a box face pulled through the model-level
// solve, the same pull held by a model distance, and the box moved whole.
// Called by the example host program.
#pragma once

// Runs in containers of its own; 0 on success, 1 when a step fails.
int KELExampleGeoDrag();
