// The host's offset demonstration: the top face of a box offset inward in an
// interaction of two passes, kept. Called by the example host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleOffset();
