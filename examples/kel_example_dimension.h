// The host's dimension demonstration: a solid cylinder whose radius a model
// dimension sets, re-solved through the sketch; the model follows.
// Called by the example host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleDimension();
