// The host's drawing demonstration: a rectangle 4 by 3 drawn on the top of
// a box with the rectangle creation, then that face's diagonal with the edge
// creation. Called by the example host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleCreations();
