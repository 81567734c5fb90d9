// The host's circle demonstration: a disc drawn on the top face of a box and
// merged with it. Called by the example host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleCircle();
