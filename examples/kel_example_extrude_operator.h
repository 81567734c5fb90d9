// The host's extrusion operator demonstration: the top face of a box pulled
// up in three steps of one interaction and kept, then a rectangle turned a
// quarter about an axis. Called by the example host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleExtrudeOperator();
