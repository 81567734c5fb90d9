// The host's product-structure demonstration: a box of its own made into a
// reference, a second instance of it placed 30 along x, the instances and
// their world boxes printed. Called by the example host program.
#pragma once

// Runs in a session of its own; 0 on success, 1 when a step fails.
int KELExampleInstance();
